"""The main command's run with cam_core's own builders: the operations and
folders a whole run leaves in the setup, and what a failing builder leaves."""

import iso_threads
import pytest
from adsk.core import LOG
from testkit import host, libraries, parts

from addin_commands import messages
from hole_commands_helpers import folder_tree, run_main_command

DRILLING = "createNormalDrillingOps"
TAPPING = "createTappingOps"
BORE = "createBoreMillingOps"
CHAMFER = "createChamferOps"
THREAD_CUT = "createThreadCuttingOps"
M6 = iso_threads.ISO_THREAD_RANGES["M6x1"][:2]
M10 = iso_threads.ISO_THREAD_RANGES["M10x1.5"][:2]


FULL_LIBRARY = [
    libraries.spot_drill(10.0), libraries.drill(5.0), libraries.drill(6.8), libraries.drill(8.5),
    libraries.tap(6.0, 1.0), libraries.tap(10.0, 1.5), libraries.thread_mill(7.5, 1.5),
    libraries.flat_end_mill(6.0), libraries.flat_end_mill(12.0)]


@pytest.fixture
def full_library(appdata):
    """Every tool the families need for 6.8 mm holes, M6x1 and M10x1.5."""
    libraries.write_library(appdata, "Shop/Drills.json", FULL_LIBRARY)


@pytest.fixture
def run_on(start, full_library, sleeps):
    """run_on(plate, prepare(state), **run_main_command options) in a
    millimetre document."""

    def run(plate, prepare=lambda state: None, **options):
        state = start()
        host.add_setup(state.cam, "Setup1", active=True, models=[plate])
        prepare(state)
        run_main_command(**options)
        return state

    return run


def tapped_plate():
    plate = parts.make_plate(size=(8.0, 4.0), thickness=2.0)
    parts.add_thread_hole(plate, 2.0, 2.0, M6, depth=1.2)
    parts.add_thread_hole(plate, 6.0, 2.0, M10, depth=1.5)
    return plate


def test_tapping_and_thread_cutting_share_the_tapped_holes_out(run_on):
    state = run_on(tapped_plate(), ticks=(TAPPING, THREAD_CUT),
                   selections={"minThreadCut": "M8x1.25", "maxThreadCut": "M12x1.75"})

    assert folder_tree(state.cam.setups[0].operations) == [
        ("Tapping H6", ["Center Drill (Tapped Holes)", "Drill For M6x1 (\u23005.00mm)", "Tap M6x1"]),
        ("Thread Cutting", ["Center Drill (Tapped Holes)", "Drill For M10x1.5 (\u23008.50mm)",
                            "Thread (Mill) M10x1.5"]),
    ]
    (generated,) = LOG.of("generateToolpath")
    assert generated["operations"] == list(state.cam.setups[0].allOperations)
    assert messages(state) == [("Borvia completed: 6 operation(s) created!", "")]


def test_holes_below_the_bore_minimum_leave_an_empty_bore_folder(run_on):
    plate = parts.make_plate(size=(4.0, 4.0), thickness=2.0)
    parts.add_hole(plate, 2.0, 2.0, [(0.68, None)], through=True)
    state = run_on(plate, ticks=(BORE,))

    assert folder_tree(state.cam.setups[0].operations) == [("Bore Milling", [])]
    assert messages(state) == [
        ("No operations created. Check selections, hole types, and tool availability.", "")]


def test_every_family_on_a_mixed_plate(run_on):
    plate = tapped_plate()
    parts.add_hole(plate, 4.0, 1.0, [(0.68, None)], through=True)
    parts.add_hole(plate, 4.0, 3.0, [(2.0, None)], through=True)
    state = run_on(plate, ticks=(DRILLING, TAPPING, THREAD_CUT, BORE, CHAMFER),
                   selections={"minThreadCut": "M8x1.25", "maxThreadCut": "M12x1.75"},
                   texts={"chamferSpotDrillDia": "10"})

    tree = folder_tree(state.cam.setups[0].operations)
    assert [item if isinstance(item, str) else item[0] for item in tree] == [
        "Drilling", "Tapping H6", "Thread Cutting", "Bore Milling", "Chamfer (G82) \u00f810.00mm"]
    assert [name for name in dict(tree[:4])["Bore Milling"]] == [
        "Bore Rough \u230020.00mm (T12.00mm)", "Bore Finish \u230020.00mm (T6.00mm)"]
    count = len(list(state.cam.setups[0].allOperations))
    assert messages(state) == [(f"Borvia completed: {count} operation(s) created!", "")]


def test_failing_builders_are_reported_and_the_run_goes_on(run_on):
    plate = tapped_plate()
    parts.add_hole(plate, 4.0, 2.0, [(0.68, None)], through=True)
    state = run_on(plate, prepare=lambda state: host.remove_parameter(state.cam, "drill", "holeMode"),
                   ticks=(DRILLING, THREAD_CUT), selections={"minThreadCut": "M8x1.25", "maxThreadCut": "M12x1.75"})

    shown = messages(state)
    assert [text.split("\n")[0] for text, _ in shown[:2]] == [
        "CAM Operation (Normal Drill) Failed:", "CAM Operation (Tap Drill) Failed:"]
    assert shown[2:] == [("Borvia completed: 1 operation(s) created!", "")]
    assert folder_tree(state.cam.setups[0].operations) == [
        ("Drilling", []), ("Thread Cutting", ["Thread (Mill) M10x1.5"])]


def without(*descriptions):
    return [tool for tool in FULL_LIBRARY if tool["description"] not in descriptions]


def no_drill_for(designation, tap_drill, family):
    return (f"Warning: No drill for the tap drill of {designation} (\u00f8{tap_drill}) found in selected library. "
            f"Skipping {family}.", "")


ALL_THREAD_CUT = {"minThreadCut": "M3x0.5", "maxThreadCut": "M12x1.75"}
UNDRILLED = [
    # (tools, boxes, selections, folders made, messages before the report)
    pytest.param(without("5 mm drill"), (TAPPING,), {},
                 [("Tapping H6", ["Center Drill (Tapped Holes)", "Drill For M10x1.5 (\u23008.50mm)",
                                  "Tap M10x1.5"])],
                 [no_drill_for("M6x1", "5.00", "Tapping")], id="tapping: M6 undrilled"),
    pytest.param(without("5 mm drill"), (THREAD_CUT,), ALL_THREAD_CUT,
                 [("Thread Cutting", ["Center Drill (Tapped Holes)", "Drill For M10x1.5 (\u23008.50mm)",
                                      "Thread (Mill) M10x1.5"])],
                 # Today's thread-mill warning for M6 no longer comes: the builder never sees the hole.
                 [no_drill_for("M6x1", "5.00", "Thread Milling")], id="thread milling: M6 undrilled"),
    pytest.param(without("5 mm drill", "6.8 mm drill", "8.5 mm drill"), (TAPPING,), {},
                 [("Tapping H6", ["Center Drill (Tapped Holes)"])],
                 [no_drill_for("M6x1", "5.00", "Tapping"), no_drill_for("M10x1.5", "8.50", "Tapping")],
                 id="no drill at all: centre drills only, a warning per tap drill"),
    pytest.param(without("5 mm drill", "10 mm tap right hand"), (TAPPING,), {},
                 [("Tapping H6", ["Center Drill (Tapped Holes)", "Drill For M10x1.5 (\u23008.50mm)"])],
                 [no_drill_for("M6x1", "5.00", "Tapping"),
                  ("Warning: Tool for M10x1.5 (\u00f810.00, P1.50) not found in selected library. "
                   "Skipping Tapping.", "")],
                 id="the tapping builder's own warnings follow"),
    pytest.param(FULL_LIBRARY, (TAPPING, THREAD_CUT), {"minThreadCut": "M8x1.25", "maxThreadCut": "M12x1.75"},
                 [("Tapping H6", ["Center Drill (Tapped Holes)", "Drill For M6x1 (\u23005.00mm)", "Tap M6x1"]),
                  ("Thread Cutting", ["Center Drill (Tapped Holes)", "Drill For M10x1.5 (\u23008.50mm)",
                                      "Thread (Mill) M10x1.5"])],
                 [], id="every tap drill found: no warning"),
]


@pytest.mark.parametrize("tools, ticks, selections, tree, warnings", UNDRILLED)
def test_no_tap_or_thread_mill_in_a_hole_without_its_tap_drill(run_on, appdata, tools, ticks, selections, tree,
                                                               warnings):
    libraries.write_library(appdata, "Shop/Drills.json", tools)
    state = run_on(tapped_plate(), ticks=ticks, selections=selections)

    assert folder_tree(state.cam.setups[0].operations) == tree
    count = sum(len(operations) for _, operations in tree)
    assert messages(state) == warnings + [(f"Borvia completed: {count} operation(s) created!", "")]


def test_plain_holes_without_a_drill_are_told_by_diameter(run_on, appdata):
    libraries.write_library(appdata, "Shop/Drills.json", [libraries.drill(6.8)])
    plate = parts.make_plate(size=(8.0, 4.0), thickness=2.0)
    for x, diameter_cm in ((2.0, 0.66), (4.0, 0.68), (6.0, 0.66)):
        parts.add_hole(plate, x, 2.0, [(diameter_cm, None)], through=True)
    parts.add_hole(plate, 4.0, 3.0, [(0.4, None)], through=True)
    state = run_on(plate, ticks=(DRILLING,))

    assert folder_tree(state.cam.setups[0].operations) == [("Drilling", ["Drill \u23006.80mm"])]
    assert messages(state) == [
        ("Warning: No drill for \u23004.00mm found in selected library. Skipping those holes.", ""),
        ("Warning: No drill for \u23006.60mm found in selected library. Skipping those holes.", ""),
        ("Borvia completed: 1 operation(s) created!", "")]
