"""Tool libraries of the stand-in host: files, addresses and queries."""

import pytest

import adsk.cam
import adsk.core as core
from testkit import libraries as lib


def open_library(relative_path):
    url = core.URL.create(lib.library_url(relative_path))
    return adsk.cam.CAMManager.get().libraryManager.toolLibraries.toolLibraryAtURL(url)


def query(library, *criteria):
    q = library.createQuery()
    for name, value in criteria:
        q.criteria.add(name, core.ValueInput.createByString(value) if isinstance(value, str)
                       else core.ValueInput.createByReal(value))
    return [result.tool for result in q.execute()]


@pytest.fixture
def drills(appdata):
    lib.write_library(appdata, "Shop/Drills.json", [
        lib.drill(6.5),
        lib.tool(lib.DRILL, None, flutes=2, description="drill without diameter"),
        lib.drill(6.8),
        lib.flat_end_mill(6.8),
        lib.drill(6.8, description="second 6.8 mm drill"),
    ])
    return open_library("Shop/Drills.json")


def test_type_only_query_keeps_library_order_and_tools_without_diameter(drills):
    assert [t.name for t in query(drills, ("tool_type", "drill"))] == [
        "6.5 mm drill", "drill without diameter", "6.8 mm drill", "second 6.8 mm drill"]


@pytest.mark.parametrize("target_cm, names", [
    (0.68, ["6.8 mm drill", "second 6.8 mm drill"]),
    (0.68 + 9e-7, ["6.8 mm drill", "second 6.8 mm drill"]),
    (0.68 + 2e-6, []),
    (0.65, ["6.5 mm drill"]),
])
def test_diameter_criterion_within_the_tolerance(drills, target_cm, names):
    found = query(drills, ("tool_type", "drill"), ("tool_diameter", target_cm))
    assert [t.name for t in found] == names


def test_results_give_the_same_tool_objects_and_log_the_query(drills):
    first = query(drills, ("tool_type", "drill"), ("tool_diameter", 0.68))
    again = query(open_library("Shop/Drills.json"), ("tool_type", "drill"))
    assert first[0] is again[2]
    logged = core.LOG.of("query")[0]
    assert [(name, v.kind) for name, v in logged["criteria"]] == [("tool_type", "string"), ("tool_diameter", "real")]
    assert logged["tools"] == first and drills.queries[0] == logged


@pytest.mark.parametrize("unit, diameter, pitch", [("in", 0.25, 0.05), ("mm", 6.35, 1.27), ("cm", 0.635, 0.127)])
def test_tap_sizes_are_read_in_centimetres(appdata, unit, diameter, pitch):
    lib.write_library(appdata, "Taps.json", [lib.tap(diameter, pitch, unit=unit, description="1/4-20 tap")])
    taps = open_library("Taps.json")
    found = query(taps, ("tool_type", "tap right hand"), ("tool_diameter", 0.635), ("tool_threadPitch", 0.127))
    assert [t.name for t in found] == ["1/4-20 tap"]
    parameters = found[0].parameters
    assert parameters.itemByName("tool_diameter").value.value == pytest.approx(0.635, abs=1e-12)
    assert parameters.itemByName("tool_numberOfFlutes").value.value == 3


def test_a_tool_lacks_the_sizes_its_record_leaves_out(drills):
    bare = query(drills, ("tool_type", "drill"))[1]
    assert bare.parameters.itemByName("tool_diameter") is None
    assert bare.parameters.itemByName("tool_threadPitch") is None
    assert bare.parameters.itemByName("tool_numberOfFlutes").value.value == 2


def test_unknown_addresses_and_registered_libraries(appdata):
    assert open_library("Missing.json") is None
    registered = lib.register_library("toollibraryroot://Local/Mem.json", [lib.spot_drill(10)])
    assert open_library("Mem.json") is registered
    assert [t.name for t in query(registered, ("tool_type", "spot drill"))] == ["10 mm spot drill"]
    assert [e["url"] for e in core.LOG.of("toolLibraryAtURL")] == [
        "toollibraryroot://Local/Missing.json", "toollibraryroot://Local/Mem.json"]
