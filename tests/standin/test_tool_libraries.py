"""Tool libraries of the stand-in host: files, addresses and queries."""

import json
import pathlib

import pytest

import adsk.cam
import adsk.core as core
from adsk._host import HostError
from borvia_paths import REAL_LIBRARIES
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
    assert [t.description for t in query(drills, ("tool_type", "drill"))] == [
        "6.5 mm drill", "drill without diameter", "6.8 mm drill", "second 6.8 mm drill"]


@pytest.mark.parametrize("target_cm, names", [
    (0.68, ["6.8 mm drill", "second 6.8 mm drill"]),
    (0.68 + 9e-7, ["6.8 mm drill", "second 6.8 mm drill"]),
    (0.68 + 2e-6, []),
    (0.65, ["6.5 mm drill"]),
])
def test_diameter_criterion_within_the_tolerance(drills, target_cm, names):
    found = query(drills, ("tool_type", "drill"), ("tool_diameter", target_cm))
    assert [t.description for t in found] == names


def test_results_give_the_same_tool_objects_and_log_the_query(drills):
    first = query(drills, ("tool_type", "drill"), ("tool_diameter", 0.68))
    again = query(open_library("Shop/Drills.json"), ("tool_type", "drill"))
    assert first[0] == again[2]
    logged = core.LOG.of("query")[0]
    assert [(name, v.kind) for name, v in logged["criteria"]] == [("tool_type", "string"), ("tool_diameter", "real")]
    assert logged["tools"] == first and drills.queries[0] == logged


@pytest.mark.parametrize("unit, diameter, pitch", [("in", 0.25, 0.05), ("mm", 6.35, 1.27)])
def test_tap_sizes_are_read_in_centimetres(appdata, unit, diameter, pitch):
    lib.write_library(appdata, "Taps.json", [lib.tap(diameter, pitch, unit=unit, description="1/4-20 tap")])
    taps = open_library("Taps.json")
    found = query(taps, ("tool_type", "tap right hand"), ("tool_diameter", 0.635), ("tool_threadPitch", 0.127))
    assert [t.description for t in found] == ["1/4-20 tap"]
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
    assert open_library("Mem.json") == registered
    assert [t.description for t in query(registered, ("tool_type", "spot drill"))] == ["10 mm spot drill"]
    assert [e["url"] for e in core.LOG.of("toolLibraryAtURL")] == [
        "toollibraryroot://Local/Missing.json", "toollibraryroot://Local/Mem.json"]


def test_a_library_mixes_units_per_entry_and_holds_no_holders(appdata):
    lib.write_library(appdata, "Mixed.json", [
        lib.tap(0.25, 0.05, unit="in", description="1/4-20 tap"), lib.holder(),
        lib.tap(6.0, 1.0, unit="mm", description="M6 tap")])
    taps = open_library("Mixed.json")
    assert [t.description for t in taps] == ["1/4-20 tap", "M6 tap"]
    assert [(t.parameters.itemByName("tool_diameter").value.value,
             t.parameters.itemByName("tool_threadPitch").value.value) for t in taps] == [
        pytest.approx((0.635, 0.127)), pytest.approx((0.6, 0.1))]
    assert [t.parameters.itemByName("tool_diameter").expression for t in taps] == ["0.25 in", "6 mm"]


def test_a_tool_offers_what_the_host_tool_offers(drills):
    tool = drills.item(0)
    assert tool.description == "6.5 mm drill"
    assert lib.tool_type(tool) == "drill"
    assert [p.name for p in tool.presets] == ["Default Preset"]
    for missing in ("name", "type", "diameter"):
        with pytest.raises(AttributeError):
            getattr(tool, missing)


def test_execute_answers_a_list(drills):
    results = drills.createQuery().execute()
    assert type(results) is list and len(results) == 5


@pytest.mark.parametrize("content, error", [
    ({"tools": []}, 'with "data" and "version"'),
    ({"data": [{"type": "drill", "unit": "mm", "geometry": {"DC": 6}}], "version": 28}, "unknown unit 'mm'"),
    ({"data": [{"type": "drill", "unit": "millimeters", "geometry": {"DC": "6"}}], "version": 28}, "no number"),
])
def test_a_file_that_is_no_library_export_is_refused(appdata, content, error):
    lib.write_library(appdata, "Bad.json", [])
    path = adsk.cam.local_library_folder(str(appdata)) + "/Bad.json"
    with open(path, "w", encoding="utf-8") as handle:
        json.dump(content, handle)
    with pytest.raises(HostError, match=error):
        open_library("Bad.json")


@pytest.mark.skipif(not REAL_LIBRARIES.is_dir(),
                    reason=f"the host's exported libraries are not at {REAL_LIBRARIES} (BORVIA_REAL_LIBRARIES)")
@pytest.mark.parametrize("file_name, tools, first_tap", [
    ("carlbass_haas_vm3_inch.json", 147, ("M12 cutting tap", 1.2, 0.175, 2)),
    ("carlbass_matsuura_mx330_inch.json", 153, ("#4-40 cutting tap", 0.28448, 0.0635, 2)),
    ("chiefenne_fusion_tools_mm.json", 47, None),
])
def test_the_real_exports_load(appdata, file_name, tools, first_tap):
    target = adsk.cam.local_library_folder(str(appdata))
    pathlib.Path(target).mkdir(parents=True)
    (pathlib.Path(target) / file_name).write_bytes((REAL_LIBRARIES / file_name).read_bytes())
    library = open_library(file_name)
    assert library.count == tools
    assert all(lib.tool_type(t) != "holder" for t in library)
    taps = query(library, ("tool_type", "tap right hand"))
    if first_tap is None:
        assert taps == []
        return
    tap = taps[0]
    parameters = tap.parameters
    assert (tap.description, parameters.itemByName("tool_diameter").value.value,
            parameters.itemByName("tool_threadPitch").value.value,
            parameters.itemByName("tool_numberOfFlutes").value.value) == (
        first_tap[0], pytest.approx(first_tap[1]), pytest.approx(first_tap[2]), first_tap[3])
