"""Tapping and thread milling of tapped holes: one operation per thread
size, tool choice, parameter texts, per-group messages and failures."""

import pytest

import cam_core
import un_threads
from adsk.cam import Operations
from adsk.core import LOG
from builder_support import (FACES, HEIGHT_WRITES, names, open_library, preset, recognised, texts, threaded,
                             through, written, writes)
from testkit import host, libraries as lib

TAPS = [lib.tap(6, 1.0), lib.tap(8, 1.25), lib.tap(10, 1.5), lib.tap(3, 0.5)]
MILLS = [lib.thread_mill(5.0, 1.25), lib.thread_mill(6.0, 1.5), lib.thread_mill(8.0, 1.5), lib.thread_mill(4.0, 1.0)]


def build(state, appdata, holes, tools, builder, records_changed=None):
    setup, records = recognised(state, *holes)
    if records_changed:
        records_changed(records)
    folder_ops = cam_core._get_folder_ops_list(setup, "Tapping (H6)")
    created = builder(records, setup, open_library(appdata, tools), preset(), state.ui, folder_ops)
    return created, folder_ops, records


def tap(state, appdata, holes, tools=TAPS, **options):
    return build(state, appdata, holes, tools, cam_core._helper_create_tapping_ops, **options)


def mill(state, appdata, holes, tools=MILLS, **options):
    return build(state, appdata, holes, tools, cam_core._helper_create_thread_milling_ops, **options)


def criteria():
    return [[(name, value.realValue if value.kind == "real" else value.stringValue) for name, value in q["criteria"]]
            for q in LOG.of("query")]


class TestTapping:
    def test_one_operation_per_designation_in_code_point_order(self, host_state, appdata):
        created, _, records = tap(host_state, appdata, [threaded("M8x1.25"), threaded("M6x1"), threaded("M8x1.25"),
                                                        threaded("M8x1.25")])

        assert names(created) == ["Tap M6x1", "Tap M8x1.25"]
        assert written(created[1], "holeFaces") == [records[n]["tap_face"] for n in (0, 2, 3)]

    def test_m10_comes_before_m3(self, host_state, appdata):
        created, _, _ = tap(host_state, appdata, [threaded("M3x0.5"), threaded("M10x1.5")])

        assert names(created) == ["Tap M10x1.5", "Tap M3x0.5"]

    def test_what_a_tap_operation_gets(self, host_state, appdata):
        created, folder_ops, _ = tap(host_state, appdata, [threaded("M8x1.25")])

        [operation] = created
        assert writes(operation) == [
            ("cycleType", "'right-tapping'"),
            ("holeMode", "'selection-faces'"),
            ("holeFaces", FACES),
            ("bottomHeight_mode", "'from hole bottom'"),
            ("bottomHeight_offset", "0 mm"),
            ("breakThroughDepth", "0 mm"),
            ("tool_spindleSpeed", "995.0"),
        ] + HEIGHT_WRITES + [("threadPitch", "0.125 cm")]
        assert operation.tool.description == "8 mm tap right hand"
        assert criteria() == [[("tool_type", "tap right hand"), ("tool_diameter", 0.8), ("tool_threadPitch", 0.125)]]
        assert list(folder_ops) == [operation] and texts(host_state.ui) == []

    def test_an_inch_thread_by_its_major_diameter(self, appdata):
        state = host.install(units="in")
        created, _, _ = tap(state, appdata, [threaded("1/4-20 UNC", un_threads.UN_THREAD_RANGES)], tools=[])

        assert created.count == 0
        assert criteria() == [[("tool_type", "tap right hand"), ("tool_diameter", 0.635), ("tool_threadPitch", 0.127)]]
        assert texts(state.ui) == [
            "Warning: Tool for 1/4-20 UNC (\u00f86.35, P1.27) not found in selected library. Skipping Tapping."]

    def test_a_missing_tap_skips_its_group_only(self, host_state, appdata):
        created, _, _ = tap(host_state, appdata, [threaded("M8x1.25"), threaded("M6x1")], tools=[lib.tap(6, 1.0)])

        assert names(created) == ["Tap M6x1"]
        assert texts(host_state.ui) == [
            "Warning: Tool for M8x1.25 (\u00f88.00, P1.25) not found in selected library. Skipping Tapping."]

    def test_holes_without_a_tap_face_or_thread_are_left_out(self, host_state, appdata):
        def strip(records):
            records[0]["tap_face"] = None
        created, _, _ = tap(host_state, appdata, [threaded("M8x1.25"), through(0.68)], records_changed=strip)

        assert created.count == 0 and LOG.of("query") == [] and texts(host_state.ui) == []

    @pytest.mark.parametrize("holes_list", [None, []])
    def test_no_holes_no_query(self, host_state, appdata, holes_list):
        setup = host.add_setup(host_state.cam, active=True)
        for builder in (cam_core._helper_create_tapping_ops, cam_core._helper_create_thread_milling_ops):
            created = builder(holes_list, setup, open_library(appdata, TAPS), preset(), host_state.ui, setup.operations)
            assert created.count == 0
        assert LOG.of("query", "createInput") == []

    def test_an_operation_without_thread_pitch_is_still_returned(self, host_state, appdata):
        host.remove_parameter(host_state.cam, "drill", "threadPitch", on="operation")
        created, _, _ = tap(host_state, appdata, [threaded("M8x1.25")])

        assert names(created) == ["Tap M8x1.25"] and written(created[0], "threadPitch") is None

    def test_an_add_that_creates_nothing_is_told(self, host_state, appdata):
        setup, records = recognised(host_state, threaded("M8x1.25"))
        host.answer(setup.operations, "add", None)

        created = cam_core._helper_create_tapping_ops(records, setup, open_library(appdata, TAPS), preset(),
                                                      host_state.ui, setup.operations)

        assert created.count == 0
        assert texts(host_state.ui) == ["Failed to add Tapping operation for M8x1.25"]

    def test_a_failure_in_the_second_group_keeps_the_first_in_the_folder(self, host_state, appdata):
        setup, records = recognised(host_state, threaded("M8x1.25"), threaded("M6x1"))
        folder_ops = cam_core._get_folder_ops_list(setup, "Tapping (H6)")
        host.fail(Operations, "createInput", from_call=2)

        created = cam_core._helper_create_tapping_ops(records, setup, open_library(appdata, TAPS), preset(),
                                                      host_state.ui, folder_ops)

        assert created.count == 0 and names(folder_ops) == ["Tap M6x1"]
        [text] = texts(host_state.ui)
        assert text.startswith("CAM Operation (Tapping) Failed:\n")
        assert text.endswith("HostError: injected fault in createInput\n")


class TestThreadMilling:
    def test_what_a_thread_milling_operation_gets(self, host_state, appdata):
        created, _, records = mill(host_state, appdata, [threaded("M10x1.5")])

        [operation] = created
        assert operation.name == "Thread (Mill) M10x1.5"
        assert operation.tool.description == "8 mm thread mill"
        assert writes(operation) == [
            ("holeMode", "'selection-faces'"),
            ("circularFaces", FACES),
            ("threadPitch", "0.15 cm"),
            ("pitchDiameterOffset", "0.07500000000000001 cm"),
            ("threadingHand", "'right'"),
            ("bottomHeight_mode", "'from hole bottom'"),
            ("bottomHeight_offset", "0 mm"),
            ("topHeight_mode", "'from hole top'"),
            ("topHeight_offset", "0 mm"),
            ("doMultiplePasses", "true"),
            ("stepover", "0.5 mm"),
            ("tool_spindleSpeed", "11937.0"),
            ("tool_feedCutting", "3581.1000000000004 mm/min"),
            ("tool_feedPlunge", "1193.7 mm/min"),
        ]
        assert written(operation, "circularFaces") == [records[0]["tap_face"]]
        assert criteria() == [[("tool_type", "thread mill"), ("tool_threadPitch", 0.15)]]

    @pytest.mark.parametrize("tools, expected", [
        pytest.param([lib.thread_mill(6.0, 1.5), lib.thread_mill(8.0, 1.5)], "8 mm thread mill", id="the largest"),
        pytest.param([lib.thread_mill(10.0, 1.5), lib.thread_mill(6.0, 1.5)], "6 mm thread mill",
                     id="one as wide as the thread does not fit"),
        pytest.param([lib.thread_mill(8.0, 1.5, description="first"), lib.thread_mill(8.0, 1.5, description="second")],
                     "first", id="equal: the first found"),
        pytest.param([lib.tool(lib.THREAD_MILL, None, thread_pitch=1.5), lib.thread_mill(7.0, 1.5)],
                     "7 mm thread mill", id="one without a diameter is passed over"),
    ])
    def test_thread_mill_choice(self, host_state, appdata, tools, expected):
        created, _, _ = mill(host_state, appdata, [threaded("M10x1.5")], tools)

        assert [op.tool.description for op in created] == [expected]

    @pytest.mark.parametrize("tools, message", [
        ([lib.thread_mill(6.0, 1.25)],
         "Warning: No 'thread mill' tool found for Pitch 1.50 mm in selected library. Skipping M10x1.5."),
        ([lib.thread_mill(10.0, 1.5), lib.thread_mill(12.0, 1.5)],
         "Warning: Found tools for Pitch 1.50 mm, but NONE are small enough to fit inside M10x1.5 (\u00f810.00 mm)."),
    ], ids=["none of the pitch", "none small enough"])
    def test_no_fitting_mill(self, host_state, appdata, tools, message):
        created, folder_ops, _ = mill(host_state, appdata, [threaded("M10x1.5")], tools)

        assert created.count == 0 and names(folder_ops) == []
        assert texts(host_state.ui) == [message]

    def test_a_row_without_a_tap_drill_is_not_milled(self, host_state, appdata):
        def no_tap_drill(records):
            row = records[0]["thread_data"]
            records[0]["thread_data"] = (row[0], row[1], None, row[3], row[4])
        created, _, _ = mill(host_state, appdata, [threaded("M10x1.5"), threaded("M8x1.25")],
                             records_changed=no_tap_drill)

        assert names(created) == ["Thread (Mill) M8x1.25"]

    def test_a_tap_drill_wider_than_the_thread_is_refused(self, host_state, appdata):
        def wide_tap_drill(records):
            row = records[0]["thread_data"]
            records[0]["thread_data"] = (row[0], row[1], 10.5, row[3], row[4])
        created, folder_ops, _ = mill(host_state, appdata, [threaded("M10x1.5"), threaded("M8x1.25")],
                                      records_changed=wide_tap_drill)

        assert names(created) == ["Thread (Mill) M8x1.25"] and names(folder_ops) == ["Thread (Mill) M8x1.25"]
        assert texts(host_state.ui) == ["Error calculating offset for M10x1.5: Nominal Dia is smaller than Drill Dia."]

    @pytest.mark.parametrize("missing", ["threadPitch", "pitchDiameterOffset"])
    def test_a_missing_thread_parameter_drops_the_group(self, host_state, appdata, missing):
        host.remove_parameter(host_state.cam, "thread", missing)
        created, folder_ops, _ = mill(host_state, appdata, [threaded("M10x1.5"), threaded("M8x1.25")])

        assert created.count == 0 and names(folder_ops) == []
        assert texts(host_state.ui) == [f"Could not find API parameter '{missing}' for {d}"
                                        for d in ("M10x1.5", "M8x1.25")]

    def test_an_add_that_creates_nothing_is_told(self, host_state, appdata):
        setup, records = recognised(host_state, threaded("M10x1.5"))
        host.answer(setup.operations, "add", None)

        created = cam_core._helper_create_thread_milling_ops(records, setup, open_library(appdata, MILLS), preset(),
                                                             host_state.ui, setup.operations)

        assert created.count == 0 and texts(host_state.ui) == ["Failed to create Thread Milling op for M10x1.5"]

    def test_a_failure_passes_to_the_caller(self, host_state, appdata):
        from testkit.host import HostError
        setup, records = recognised(host_state, threaded("M8x1.25"), threaded("M10x1.5"))
        host.fail(Operations, "createInput", from_call=2)

        with pytest.raises(HostError, match="createInput"):
            cam_core._helper_create_thread_milling_ops(records, setup, open_library(appdata, MILLS), preset(),
                                                       host_state.ui, setup.operations)
        assert names(setup.operations) == ["Thread (Mill) M10x1.5"]
        assert texts(host_state.ui) == []
