"""Tool choice in the chosen library: the drill for a diameter, and the flat
end mill within a limit."""

import pytest

import cam_core
import un_threads
from builder_support import open_library, real_library, texts
from testkit import host, libraries as lib


def chosen(result):
    tool, diameter = result
    return (tool.description if tool else None, diameter)


class TestDrillChoice:
    @pytest.mark.parametrize("tools, target_cm, expected", [
        pytest.param([lib.drill(6.0), lib.drill(6.8)], 0.68, ("6.8 mm drill", 0.68), id="exact, the diameter asked for"),
        pytest.param([lib.drill(6.0), lib.drill(6.5), lib.drill(7.0)], 0.68, ("6.5 mm drill", 0.65), id="largest below"),
        pytest.param([lib.drill(7.0), lib.drill(8.0)], 0.68, (None, 0), id="only larger drills"),
        pytest.param([lib.drill(6.0, description="first"), lib.drill(6.0, description="second")], 0.68,
                     ("first", 0.6000000000000001), id="equal diameters: the first"),
        pytest.param([lib.tool(lib.DRILL, None, description="unsized"), lib.drill(5.0)], 0.68,
                     ("5 mm drill", 0.5), id="a drill without a diameter is passed over"),
        pytest.param([lib.flat_end_mill(6.0), lib.spot_drill(6.8)], 0.68, (None, 0), id="no drill at all"),
        pytest.param([lib.drill(0.0)], 0.68, (None, 0), id="a zero drill is never chosen"),
    ])
    def test_choice(self, host_state, appdata, tools, target_cm, expected):
        result = cam_core._find_best_drill(open_library(appdata, tools), target_cm)

        assert chosen(result) == expected
        assert type(result[1]) is type(expected[1])
        assert texts(host_state.ui) == []

    def test_an_exact_match_answers_the_requested_value_itself(self, host_state, appdata):
        library = open_library(appdata, [lib.drill(6.8)])
        target = 0.68

        assert cam_core._find_best_drill(library, target)[1] is target

    @pytest.mark.parametrize("tools, target_cm, limit_cm, expected", [
        pytest.param([lib.drill(6.5), lib.drill(7.0)], 0.68, 0.71, ("7 mm drill", 0.7000000000000001),
                     id="a limit above the target admits a larger drill"),
        pytest.param([lib.drill(4.0), lib.drill(5.0)], 0.45, 0.5, ("5 mm drill", 0.5), id="a drill at the limit"),
        # the tables' tap drills are in mm to three decimals; a real drill lies up to 0.0005 mm away
        pytest.param([lib.drill(5.0), lib.drill(5.1054)], 0.5105, None, ("5.1054 mm drill", 0.5105400000000001),
                     id="0.0004 mm above: not above"),
        pytest.param([lib.drill(5.0), lib.drill(5.1056)], 0.5105, None, ("5 mm drill", 0.5),
                     id="0.0006 mm above: above"),
        pytest.param([lib.drill(0.196, unit="in", description="#9"), lib.drill(0.201, unit="in", description="#7")],
                     un_threads.UN_THREAD_RANGES["1/4-20 UNC"][2] / 10, None, ("#7", 0.51054),
                     id="the #7 drill for 1/4-20 UNC, with its own diameter"),
    ])
    def test_the_limit(self, host_state, appdata, tools, target_cm, limit_cm, expected):
        result = cam_core._find_best_drill(open_library(appdata, tools), target_cm, limit_cm)

        assert chosen(result) == expected
        assert texts(host_state.ui) == []

    @pytest.mark.parametrize("designation, expected", [
        ("1/4-20 UNC", "1/4-20 Cutting Tap Drill #7"),     # #9 before
        ("1/4-28 UNF", "1/4-28 Cutting Tap Drill #3"),     # #7 before
        ("6-32 UNC", "6-32 Cutting Tap Drill #36"),        # #39 before
        ("8-32 UNC", "8-32 Cutting Tap Drill #29"),        # #30 before
        ("7/16-14 UNC", "M10 Forming Tap Drill U"),        # S before
        ("10-32 UNF", "10-32 Cutting Tap Drill #21"),      # below the listed drill: found as before
    ])
    def test_an_exported_inch_library_gives_the_standard_tap_drill(self, host_state, designation, expected):
        library = real_library("carlbass_haas_vm3_inch.json")

        tool, _ = cam_core._find_best_drill(library, un_threads.UN_THREAD_RANGES[designation][2] / 10)

        assert tool.description == expected

    @pytest.mark.parametrize("search", [
        lambda library: cam_core._find_best_drill(library, 0.68),
        lambda library: cam_core._find_best_endmill(library, 1.0),
    ], ids=["drill", "end mill"])
    @pytest.mark.parametrize("fault", ["createQuery", "execute"])
    def test_a_failing_search_offers_nothing_silently(self, host_state, appdata, search, fault):
        library = open_library(appdata, [lib.drill(6.8), lib.flat_end_mill(6.0)])
        from adsk.cam import ToolLibrary, ToolQuery
        host.fail(ToolLibrary if fault == "createQuery" else ToolQuery, fault)

        assert search(library) == (None, 0)
        assert search(None) == (None, 0)
        assert texts(host_state.ui) == []


@pytest.mark.parametrize("search", [
    lambda library: cam_core._find_best_drill(library, 0.68),
    lambda library: cam_core._find_best_endmill(library, 1.0),
], ids=["drill", "end mill"])
def test_a_diameter_that_cannot_be_read_offers_nothing_silently(host_state, appdata, search):
    from adsk.cam import ParameterValue
    library = open_library(appdata, [lib.drill(6.5), lib.flat_end_mill(6.0)])
    host.fail(ParameterValue, "value")

    assert search(library) == (None, 0)
    assert texts(host_state.ui) == []


class TestEndMillChoice:
    MILLS = [lib.flat_end_mill(6.0), lib.flat_end_mill(10.0), lib.flat_end_mill(12.0)]

    @pytest.mark.parametrize("limit_cm, expected", [
        (0.7, ("6 mm flat end mill", 0.6000000000000001)),
        (1.1, ("10 mm flat end mill", 1.0)),
        # 12 mm reads 1.2000000000000002 cm: above a limit of 1.2, with no tolerance.
        (1.2, ("10 mm flat end mill", 1.0)),
        (1.2000000000000002, ("12 mm flat end mill", 1.2000000000000002)),
        (0.5, ("6 mm flat end mill", 0.6000000000000001)),  # the smallest, above the limit
    ])
    def test_largest_within_the_limit_else_the_smallest(self, host_state, appdata, limit_cm, expected):
        library = open_library(appdata, self.MILLS)

        assert chosen(cam_core._find_best_endmill(library, limit_cm, 3.0)) == expected

    def test_only_flat_end_mills_take_part(self, host_state, appdata):
        library = open_library(appdata, [lib.drill(4.0), lib.tool("bull nose end mill", 5.0), lib.flat_end_mill(8.0)])

        assert chosen(cam_core._find_best_endmill(library, 0.6)) == ("8 mm flat end mill", 0.8)

    def test_a_library_without_end_mills_offers_nothing(self, host_state, appdata):
        library = open_library(appdata, [lib.drill(4.0), lib.tool(lib.FLAT_END_MILL, None)])

        assert cam_core._find_best_endmill(library, 1.0) == (None, 0)

    def test_the_first_of_equal_smallest_mills(self, host_state, appdata):
        library = open_library(appdata, [lib.flat_end_mill(12.0, description="first"),
                                         lib.flat_end_mill(12.0, description="second")])

        assert chosen(cam_core._find_best_endmill(library, 0.5))[0] == "first"
