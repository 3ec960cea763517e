"""Rough and finish bore milling within the bore window, and the chamfer of
the holes no wider than the spot drill."""

import pytest

import cam_core
from adsk.core import LOG
from builder_support import (FACES, HEIGHT_WRITES, counterbored, created_inputs, names, open_library, preset,
                             recognised, texts, through, written, writes)
from testkit import host, libraries as lib

BORE_WRITES = [
    ("holeMode", "'selection-faces'"),
    ("circularFaces", FACES),
    ("topHeight_mode", "'from hole top'"),
    ("bottomHeight_mode", "'from hole bottom'"),
]


def bore(state, appdata, holes, mills, bore_min_mm=15.0, bore_max_mm=None):
    setup, records = recognised(state, *holes)
    folder_ops = cam_core._get_folder_ops_list(setup, "Bore Milling")
    created = cam_core._helper_create_bore_milling_ops(records, setup, open_library(appdata, mills), preset(),
                                                       bore_min_mm, bore_max_mm, state.ui, folder_ops)
    return created, folder_ops, records


def mills(*diameters_mm):
    return [lib.flat_end_mill(d) for d in diameters_mm]


def pass_writes(operation):
    return [(n, v) for n, v in writes(operation) if n in ("doMultiplePasses", "numberOfStepovers", "stepover")]


class TestBoreWindow:
    @pytest.mark.parametrize("bore_max_mm, bored", [
        (40.0, ["15.00mm", "40.00mm"]),
        (None, ["15.00mm", "40.00mm", "40.10mm"]),
    ], ids=["15 to 40", "15 and up"])
    def test_limits_with_half_a_tenth_to_spare(self, host_state, appdata, bore_max_mm, bored):
        created, _, _ = bore(host_state, appdata, [through(1.49), through(1.5), through(4.0), through(4.01)],
                             mills(6, 10), bore_max_mm=bore_max_mm)

        assert [op.name.split("\u2300")[1].split(" ")[0] for op in created if op.name.startswith("Bore Rough")] == bored

    def test_top_diameters_group_at_one_decimal(self, host_state, appdata):
        created, _, records = bore(host_state, appdata, [through(2.004), through(1.996)], mills(12))

        assert names(created) == ["Bore Rough \u230020.00mm (T12.00mm)", "Bore Finish \u230020.00mm (T12.00mm)"]
        for operation in created:
            assert written(operation, "circularFaces") == [r["all_faces"][0] for r in records]

    def test_a_hole_is_judged_by_its_top_diameter(self, host_state, appdata):
        created, _, records = bore(host_state, appdata, [counterbored(2.0, 0.8)], mills(12))

        assert names(created)[0] == "Bore Rough \u230020.00mm (T12.00mm)"
        assert written(created[0], "circularFaces") == [records[0]["all_faces"][0]]


class TestBoreOperations:
    def test_one_pass_rough_and_finish(self, host_state, appdata):
        created, folder_ops, _ = bore(host_state, appdata, [through(3.0)], mills(12, 15, 20))

        rough, finish = created
        assert (rough.name, finish.name) == ("Bore Rough \u230030.00mm (T20.00mm)", "Bore Finish \u230030.00mm (T15.00mm)")
        assert writes(rough) == BORE_WRITES + [
            ("useStockToLeave", "true"),
            ("stockToLeave", "0.2 mm"),
            ("tool_spindleSpeed", "4775.0"),
            ("tool_feedCutting", "1432.5 mm/min"),
            ("tool_feedPlunge", "477.5 mm/min"),
        ] + HEIGHT_WRITES
        assert writes(finish) == BORE_WRITES + [
            ("useStockToLeave", "false"),
            ("plungeAngle", "4 deg"),
            ("tool_spindleSpeed", "6366.0"),
            ("tool_feedCutting", "1909.8000000000002 mm/min"),
            ("tool_feedPlunge", "636.6 mm/min"),
        ] + HEIGHT_WRITES
        assert list(folder_ops) == [rough, finish] and texts(host_state.ui) == []

    @pytest.mark.parametrize("hole_cm, library, expected", [
        pytest.param(5.0, mills(6, 8, 12), [("doMultiplePasses", "true"), ("numberOfStepovers", "3"),
                                             ("stepover", "7 mm")], id="50 mm with a 12 mm mill: three passes"),
        pytest.param(2.2, mills(10), [], id="material exactly the largest step: one pass"),
        pytest.param(1.5, mills(20), [], id="a mill wider than the hole: one pass"),
    ])
    def test_rough_passes(self, host_state, appdata, hole_cm, library, expected):
        created, _, _ = bore(host_state, appdata, [through(hole_cm)], library)

        rough, finish = created
        assert pass_writes(rough) == expected
        assert pass_writes(finish) == []

    def test_the_smallest_mill_serves_both_when_none_fits(self, host_state, appdata):
        created, _, _ = bore(host_state, appdata, [through(1.5)], mills(25, 20))

        assert names(created) == ["Bore Rough \u230015.00mm (T20.00mm)", "Bore Finish \u230015.00mm (T20.00mm)"]

    def test_without_end_mills_nothing_is_bored(self, host_state, appdata):
        created, folder_ops, _ = bore(host_state, appdata, [through(3.0)], [lib.drill(10)])

        assert created.count == 0 and names(folder_ops) == [] and texts(host_state.ui) == []

    def test_the_host_processes_its_events_once_per_rough_operation(self, host_state, appdata):
        bore(host_state, appdata, [through(3.0), through(4.0)], mills(12, 20))

        steps = [e.data["name"] if e.kind == "parameter" else e.kind for e in LOG.entries
                 if e.kind == "doEvents" or (e.kind == "parameter" and e.data["name"] in ("useStockToLeave", "stockToLeave"))]
        assert steps == ["useStockToLeave", "doEvents", "stockToLeave", "useStockToLeave"] * 2

    def test_the_ratios_are_read_at_each_call(self, host_state, appdata, monkeypatch):
        monkeypatch.setattr(cam_core, "ROUGH_TOOL_RATIO", 0.5)
        created, _, _ = bore(host_state, appdata, [through(3.0)], mills(12, 15, 20))

        assert names(created)[0] == "Bore Rough \u230030.00mm (T15.00mm)"

    def test_an_add_that_creates_nothing_still_goes_on_to_the_finish(self, host_state, appdata):
        setup, records = recognised(host_state, through(3.0))
        host.answer(setup.operations, "add", None)

        created = cam_core._helper_create_bore_milling_ops(records, setup, open_library(appdata, mills(20)), preset(),
                                                           15.0, None, host_state.ui, setup.operations)

        assert created.count == 0
        assert [e["strategy"] for e in created_inputs()] == ["bore", "bore"]

    def test_a_failure_keeps_what_was_added(self, host_state, appdata):
        host.reject_expression(host_state.cam, "plungeAngle")
        created, folder_ops, _ = bore(host_state, appdata, [through(3.0)], mills(12, 20))

        assert created.count == 0 and names(folder_ops) == ["Bore Rough \u230030.00mm (T20.00mm)"]
        [text] = texts(host_state.ui)
        assert text.startswith("CAM Operation (Bore Milling) Failed:\n")
        assert text.endswith("rejects the expression\n")


class TestChamfer:
    def chamfer(self, state, appdata, holes, spot_drill=lib.spot_drill(10.0)):
        setup, records = recognised(state, *holes)
        tool = open_library(appdata, [spot_drill]).item(0) if spot_drill else None
        created = cam_core._helper_create_chamfer_ops(records, tool, setup, preset(), state.ui, setup.operations)
        return created, records

    def test_the_holes_no_wider_than_the_spot_drill(self, host_state, appdata):
        created, records = self.chamfer(host_state, appdata, [
            through(1.0), through(0.68), counterbored(1.2, 0.6), counterbored(1.0, 0.5),
            through(1.0000001),  # 10.000001 mm: within a millionth of a millimetre
            through(1.000001)])

        [operation] = created
        assert operation.name == "Chamfer (G82) \u00f810.00mm"
        assert writes(operation) == [
            ("cycleType", "'counter-boring'"),
            ("dwellingPeriod", "2 s"),
            ("holeMode", "'selection-faces'"),
            ("holeFaces", FACES),
            ("bottomHeight_mode", "'to chamfer width'"),
            ("toChamferWidth", "0.1 mm"),
            ("topHeight_mode", "'from hole top'"),
            ("topHeight_offset", "0 mm"),
            ("tool_spindleSpeed", "5570.0"),
            ("tool_useFeedPerRevolution", "true"),
            ("tool_feedPerRevolution", "0.16 mm"),
            ("tool_feedPlunge", "891.2 mm/min"),
        ] + HEIGHT_WRITES
        assert written(operation, "holeFaces") == [records[n]["all_faces"][0] for n in (0, 1, 3, 4)]

    def test_no_spot_drill_or_no_small_hole_makes_nothing(self, host_state, appdata):
        for holes, spot_drill in (([through(0.68)], None), ([through(1.2)], lib.spot_drill(10.0))):
            created, _ = self.chamfer(host_state, appdata, holes, spot_drill)
            assert created.count == 0
        assert created_inputs() == [] and texts(host_state.ui) == []

    def test_a_spot_drill_without_a_diameter_is_told(self, host_state, appdata):
        created, _ = self.chamfer(host_state, appdata, [through(0.68)],
                                  lib.tool(lib.SPOT_DRILL, None, description="Old spot drill"))

        assert created.count == 0 and created_inputs() == []
        assert texts(host_state.ui) == ["Error: Could not read tool_diameter from Chamfer tool 'Old spot drill'."]

    def test_a_failure_is_reported(self, host_state, appdata):
        host.reject_expression(host_state.cam, "dwellingPeriod")
        created, _ = self.chamfer(host_state, appdata, [through(0.68)])

        assert created.count == 0
        [text] = texts(host_state.ui)
        assert text.startswith("CAM Operation (Chamfer) Failed:\n")

    def test_an_inch_spot_drill_name(self, appdata):
        state = host.install(units="in")
        created, _ = self.chamfer(state, appdata, [through(0.635)], lib.spot_drill(0.5, unit="in"))

        assert names(created) == ["Chamfer (G82) \u00f80.500in"]
