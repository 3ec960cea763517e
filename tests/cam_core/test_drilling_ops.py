"""Centre drilling and deep drilling of plain holes, and the tap drills of
tapped holes: groups, their order, names, parameter texts and failures."""

import pytest

import cam_core
import un_threads
from builder_support import (FACES, HEIGHT_WRITES, blind, counterbored, created_inputs, names, open_library,
                             preset, recognised, texts, threaded, through, write_settings, written, writes)
from testkit import host, libraries as lib

CENTRE_WRITES = [
    ("cycleType", "'drilling'"),
    ("holeMode", "'selection-faces'"),
    ("autoMergeHoleSegments", "true"),
    ("bottomHeight_mode", "'from hole top'"),
    ("bottomHeight_offset", "-1.0 mm"),
    ("holeFaces", FACES),
]

SHOP = [lib.spot_drill(10.0), lib.drill(5.0), lib.drill(6.0), lib.drill(6.5), lib.drill(6.8), lib.drill(10.0)]


def drill(state, appdata, holes, tools=SHOP, builder=cam_core._helper_create_drilling_ops):
    setup, records = recognised(state, *holes)
    folder_ops = cam_core._get_folder_ops_list(setup, "Drilling")
    created = builder(records, setup, open_library(appdata, tools), preset(), state.ui, folder_ops)
    return created, folder_ops, records


class TestDrilling:
    def test_one_hole_centre_drilled_then_drilled(self, host_state, appdata):
        created, folder_ops, records = drill(host_state, appdata, [through(0.68)])

        centre, drilling = created
        assert (centre.name, drilling.name) == ("Center Drill (Normal Holes)", "Drill \u23006.80mm")
        assert writes(centre) == CENTRE_WRITES + [
            ("tool_spindleSpeed", "5570.0"), ("tool_useFeedPerRevolution", "true"),
            ("tool_feedPerRevolution", "0.16 mm"), ("tool_feedPlunge", "891.2 mm/min")] + HEIGHT_WRITES
        assert writes(drilling) == [
            ("cycleType", "'deep-drilling'"),
            ("peckingDepth", "3.0 mm"),
            ("holeMode", "'selection-faces'"),
            ("autoMergeHoleSegments", "true"),
            ("bottomHeight_mode", "'from hole bottom'"),
            ("drillTipThroughBottom", "true"),
            ("breakThroughDepth", "0 mm"),
            ("holeFaces", FACES),
            ("tool_spindleSpeed", "8192.0"), ("tool_useFeedPerRevolution", "true"),
            ("tool_feedPerRevolution", "0.16 mm"), ("tool_feedPlunge", "1310.72 mm/min"),
        ] + HEIGHT_WRITES
        assert (centre.tool.description, drilling.tool.description) == ("10 mm spot drill", "6.8 mm drill")
        assert written(drilling, "holeFaces") == records[0]["all_faces"]
        assert list(folder_ops) == list(created)
        assert texts(host_state.ui) == []

    @pytest.mark.parametrize("tools, expected", [
        ([lib.drill(6.8)], "Drill \u23006.80mm"),
        ([lib.drill(6.5)], "Drill \u23006.80mm (Tool 6.50mm)"),
    ], ids=["exact drill", "smaller drill"])
    def test_the_name_tells_a_smaller_drill(self, host_state, appdata, tools, expected):
        created, _, _ = drill(host_state, appdata, [through(0.68)], tools)

        assert names(created) == [expected]

    def test_inch_document(self, appdata):
        state = host.install(units="in")
        created, _, _ = drill(state, appdata, [through(0.635)], [lib.drill(0.25, unit="in")])

        assert names(created) == ["Drill \u23000.250in"]
        assert written(created[0], "peckingDepth") == "3.0 mm"

    @pytest.mark.parametrize("holes, expected", [
        # (name, drillTipThroughBottom, face count) per drilling operation
        pytest.param([through(0.6), counterbored(1.0, 0.6)],
                     [("Drill \u23006.00mm", "true", 2), ("Drill \u230010.00mm", "false", 1)],
                     id="counterbore: blind at its top, through below"),
        pytest.param([blind(0.6)], [("Drill \u23006.00mm", "true", 1)], id="a blind hole of one diameter"),
        pytest.param([counterbored(0.6, 0.5), through(0.6)],
                     [("Drill \u23005.00mm", "true", 1), ("Drill \u23006.00mm", "false", 1),
                      ("Drill \u23006.00mm", "true", 1)],
                     id="a step and a hole of one diameter: the step first"),
        pytest.param([through(0.6), through(0.6000000001), through(0.68)],
                     [("Drill \u23006.00mm", "true", 2), ("Drill \u23006.80mm", "true", 1)],
                     id="equal after rounding to six decimals"),
    ])
    def test_groups_by_diameter_and_through_state(self, host_state, appdata, holes, expected):
        created, _, records = drill(host_state, appdata, holes)

        [centre, *drillings] = created
        assert len(written(centre, "holeFaces")) == sum(len(r["all_faces"]) for r in records)
        assert [(op.name, written(op, "drillTipThroughBottom"), len(written(op, "holeFaces")))
                for op in drillings] == expected

    def test_without_a_spot_drill_the_holes_are_still_drilled(self, host_state, appdata):
        created, _, _ = drill(host_state, appdata, [through(0.68)], [lib.drill(6.8)])

        assert names(created) == ["Drill \u23006.80mm"]
        assert texts(host_state.ui) == []

    @pytest.mark.parametrize("units, holes, tools, made, warned", [
        pytest.param("mm", [through(0.4), through(0.68)], [lib.drill(6.0)],
                     ["Drill \u23006.80mm (Tool 6.00mm)"], ["4.00mm"], id="the smaller group only"),
        pytest.param("mm", [counterbored(0.6, 0.5), through(0.6), through(0.68)], [lib.drill(6.5)],
                     ["Drill \u23006.80mm (Tool 6.50mm)"], ["5.00mm", "6.00mm"],
                     id="a step and a hole of one diameter: one warning"),
        pytest.param("mm", [through(0.66)], [lib.spot_drill(10.0), lib.drill(6.605)],
                     ["Center Drill (Normal Holes)"], ["6.60mm"], id="a drill a little too large"),
        pytest.param("in", [through(0.635)], [lib.drill(0.26, unit="in")], [], ["0.250in"], id="inch document"),
    ])
    def test_a_group_without_a_fitting_drill_is_passed_over_with_a_warning(self, appdata, units, holes, tools,
                                                                           made, warned):
        state = host.install(units=units)
        created, folder_ops, _ = drill(state, appdata, holes, tools)

        assert names(created) == made and names(folder_ops) == made
        assert texts(state.ui) == [
            f"Warning: No drill for \u2300{dia} found in selected library. Skipping those holes." for dia in warned]

    @pytest.mark.parametrize("holes_list", [None, []])
    def test_no_holes_nothing_made(self, host_state, appdata, holes_list):
        setup = host.add_setup(host_state.cam, active=True)
        created = cam_core._helper_create_drilling_ops(
            holes_list, setup, open_library(appdata, SHOP), preset(), host_state.ui, setup.operations)

        assert created.count == 0 and created_inputs() == [] and texts(host_state.ui) == []


class TestPeckDepth:
    @pytest.mark.parametrize("units, diameter_cm, peck", [
        ("mm", 0.4, "1.5 mm"), ("mm", 0.68, "3.0 mm"), ("mm", 1.3, "5.0 mm"),
        # between the default tiers 0-5 and 5.01-12: the next tier up
        ("mm", 0.5005, "3.0 mm"), ("in", 0.1969 * 2.54, "3.0 mm"),
    ])
    def test_by_the_holes_diameter(self, appdata, units, diameter_cm, peck):
        state = host.install(units=units)
        created, _, _ = drill(state, appdata, [through(diameter_cm)], [lib.drill(2.0)])

        assert written(created[0], "peckingDepth") == peck

    def test_unusable_tiers_leave_the_operations_own(self, host_state, appdata):
        write_settings(appdata, peck_depth_tiers=[])
        created, _, _ = drill(host_state, appdata, [through(0.68)], [lib.drill(6.8)])

        assert names(created) == ["Drill \u23006.80mm"] and written(created[0], "peckingDepth") is None

    def test_without_machine_limits(self, host_state, appdata, no_machine_limits):
        created, _, _ = drill(host_state, appdata, [through(0.68)], [lib.drill(6.8)])

        assert names(created) == ["Drill \u23006.80mm"]
        assert written(created[0], "peckingDepth") is None and written(created[0], "clearanceHeight_mode") is None

    def test_a_rejected_peck_leaves_the_operation_whole(self, host_state, appdata):
        host.reject_expression(host_state.cam, "peckingDepth")
        created, _, _ = drill(host_state, appdata, [through(0.68)], [lib.drill(6.8)])

        assert names(created) == ["Drill \u23006.80mm"]
        assert texts(host_state.ui) == []


class TestTapDrills:
    def tap_drill(self, state, appdata, holes, tools=SHOP):
        return drill(state, appdata, holes, tools, cam_core._helper_create_tap_drills)

    def test_m8_with_a_smaller_drill(self, host_state, appdata):
        created, _, _ = self.tap_drill(host_state, appdata, [threaded("M8x1.25")],
                                       [lib.spot_drill(10.0), lib.drill(6.5), lib.drill(7.0)])

        centre, tap_drill = created
        assert (centre.name, tap_drill.name) == ("Center Drill (Tapped Holes)", "Drill For M8x1.25 (\u23006.50mm)")
        assert tap_drill.tool.description == "6.5 mm drill"
        assert written(tap_drill, "peckingDepth") == "3.0 mm"  # the tiers' answer for 6.75 mm
        assert written(tap_drill, "drillTipThroughBottom") == "true"
        assert writes(centre)[:6] == CENTRE_WRITES

    def test_an_inch_drill_a_fraction_of_a_thousandth_above_the_listed_drill(self, appdata):
        # "1/4-20 UNC" lists 5.105 mm; the #7 drill is 0.201 in, 5.1054 mm.
        state = host.install(units="in")
        created, _, _ = self.tap_drill(state, appdata, [threaded("1/4-20 UNC", un_threads.UN_THREAD_RANGES)],
                                       [lib.drill(0.196, unit="in", description="#9"),
                                        lib.drill(0.201, unit="in", description="#7")])

        assert [(op.name, op.tool.description) for op in created] == [("Drill For 1/4-20 UNC (\u23000.201in)", "#7")]

    def test_designations_sharing_a_tap_drill_get_one_operation_each(self, host_state, appdata):
        created, _, _ = self.tap_drill(host_state, appdata,
                                       [threaded("M9x0.5"), threaded("M10x1.5"), threaded("M9x0.5")],
                                       [lib.drill(8.5)])

        assert [(op.name, len(written(op, "holeFaces"))) for op in created] == [
            ("Drill For M10x1.5 (\u23008.50mm)", 1), ("Drill For M9x0.5 (\u23008.50mm)", 2)]

    def test_by_tap_drill_diameter_first(self, host_state, appdata):
        created, _, _ = self.tap_drill(host_state, appdata, [threaded("M8x1.25"), threaded("M6x1")],
                                       [lib.drill(5.0), lib.drill(6.75)])

        assert names(created) == ["Drill For M6x1 (\u23005.00mm)", "Drill For M8x1.25 (\u23006.75mm)"]

    def test_a_row_without_a_tap_drill_gets_only_the_centre_drill(self, host_state, appdata):
        setup, records = recognised(host_state, threaded("M8x1.25"))
        records[0]["thread_data"] = tuple(records[0]["thread_data"][:2]) + (None,) + tuple(records[0]["thread_data"][3:])

        created = cam_core._helper_create_tap_drills(records, setup, open_library(appdata, SHOP), preset(),
                                                     host_state.ui, setup.operations)

        assert names(created) == ["Center Drill (Tapped Holes)"]

    def test_untapped_records_are_centre_drilled_only(self, host_state, appdata):
        created, _, _ = self.tap_drill(host_state, appdata, [through(0.68)])

        assert names(created) == ["Center Drill (Tapped Holes)"]


class TestTapDrillGroupsWithoutDrill:
    """What the run asks before it taps or thread-mills: the tap-drill groups
    the drill search finds nothing for."""

    @pytest.mark.parametrize("holes, tools, expected", [
        pytest.param([threaded("M8x1.25"), threaded("M6x1"), threaded("M8x1.25")], [lib.drill(6.0)],
                     [("M6x1", 5.0, [1])], id="only the group below every drill"),
        pytest.param([threaded("M9x0.5"), threaded("M10x1.5"), threaded("M9x0.5")], [lib.drill(9.0)],
                     [("M10x1.5", 8.5, [1]), ("M9x0.5", 8.5, [0, 2])], id="one tap drill, two designations"),
        pytest.param([threaded("M6x1"), threaded("M10x1.5")], [lib.spot_drill(10.0), lib.tap(6.0, 1.0)],
                     [("M6x1", 5.0, [0]), ("M10x1.5", 8.5, [1])], id="no drill at all: by tap drill diameter"),
        pytest.param([threaded("M6x1"), through(0.68)], [lib.drill(5.0)], [], id="every group drilled"),
        pytest.param([threaded("M6x1")], [lib.drill(5.005)], [("M6x1", 5.0, [0])], id="a drill a little too large"),
    ])
    def test_groups_and_their_holes(self, host_state, appdata, holes, tools, expected):
        setup, records = recognised(host_state, *holes)

        groups = cam_core._tap_drill_groups_without_drill(records, open_library(appdata, tools))

        def position(hole):  # the record itself, not an equal copy
            return next(n for n, record in enumerate(records) if record is hole)

        assert [(designation, mm, [position(hole) for hole in group_holes])
                for designation, mm, group_holes in groups] == expected
        assert created_inputs() == [] and texts(host_state.ui) == []

    def test_a_row_without_a_tap_drill_forms_no_group(self, host_state, appdata):
        setup, records = recognised(host_state, threaded("M8x1.25"))
        row = records[0]["thread_data"]
        records[0]["thread_data"] = tuple(row[:2]) + (None,) + tuple(row[3:])

        assert cam_core._tap_drill_groups_without_drill(records, open_library(appdata, [])) == []

    @pytest.mark.parametrize("holes_list", [None, []])
    def test_no_holes_no_groups(self, host_state, appdata, holes_list):
        assert cam_core._tap_drill_groups_without_drill(holes_list, open_library(appdata, SHOP)) == []


class TestFailures:
    def test_a_rejected_write_ends_the_builder_and_keeps_what_was_added(self, host_state, appdata):
        host.reject_expression(host_state.cam, "drillTipThroughBottom")
        created, folder_ops, _ = drill(host_state, appdata, [through(0.68)])

        assert created.count == 0
        assert names(folder_ops) == ["Center Drill (Normal Holes)"]
        [text] = texts(host_state.ui)
        assert text.startswith("CAM Operation (Normal Drill) Failed:\n")
        assert text.endswith("HostError: the parameter drillTipThroughBottom rejects the expression\n")

    def test_a_missing_parameter_is_named(self, host_state, appdata):
        host.remove_parameter(host_state.cam, "drill", "holeMode")
        created, folder_ops, _ = drill(host_state, appdata, [threaded("M8x1.25")],
                                       builder=cam_core._helper_create_tap_drills)

        assert created.count == 0 and names(folder_ops) == []
        [text] = texts(host_state.ui)
        assert text.startswith("CAM Operation (Tap Drill) Failed:\n")
        assert text.endswith("LookupError: the operation has no parameter 'holeMode'\n")

    def test_an_add_that_creates_nothing_is_passed_over(self, host_state, appdata):
        setup, records = recognised(host_state, through(0.6), through(0.68))
        host.answer(setup.operations, "add", None)

        created = cam_core._helper_create_drilling_ops(records, setup, open_library(appdata, SHOP), preset(),
                                                       host_state.ui, setup.operations)

        assert created.count == 0
        assert [e["strategy"] for e in created_inputs()] == ["drill"] * 3
        assert texts(host_state.ui) == []
