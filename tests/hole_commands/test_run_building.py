"""The main command's run in the normal mode: which holes each family gets,
the tapped holes left out for want of a tap drill, the folders and the
builder calls in their order, the chamfers' spot drill, and what a failing
builder leaves behind."""

import iso_threads
import pytest
from adsk.cam import ToolQuery
from adsk.core import LOG, ObjectCollection
from testkit import host, libraries, parts

from addin_commands import messages
from hole_commands_helpers import folder_tree, run_main_command

DRILLING = "createNormalDrillingOps"
TAPPING = "createTappingOps"
BORE = "createBoreMillingOps"
CHAMFER = "createChamferOps"
THREAD_CUT = "createThreadCuttingOps"


def sample_plate():
    """A plain hole, an M6 and an M10 tapped hole, left to right; answers
    the plate and each hole's top wall by name."""
    plate = parts.make_plate(size=(10.0, 4.0), thickness=2.0)
    plain = parts.add_hole(plate, 2.0, 2.0, [(0.68, None)], through=True)
    m6 = parts.add_thread_hole(plate, 5.0, 2.0, iso_threads.ISO_THREAD_RANGES["M6x1"][:2], depth=1.2)
    m10 = parts.add_thread_hole(plate, 8.0, 2.0, iso_threads.ISO_THREAD_RANGES["M10x1.5"][:2], depth=1.5)
    return plate, {"plain": plain.walls[0], "M6": m6.walls[0], "M10": m10.walls[0]}


@pytest.fixture
def plate_run(start, library, builders):
    """plate_run(**run_main_command options) on the sample plate: the host
    state, and the hole names of each builder call in order."""

    def run(units="mm", prepare=lambda: None, **options):
        state = start(units)
        plate, walls = sample_plate()
        host.add_setup(state.cam, "Setup1", active=True, models=[plate])
        prepare()
        run_main_command(**options)
        name_of = {wall.entityToken: name for name, wall in walls.items()}
        calls = [(call[0], [name_of[hole["all_faces"][0].entityToken] for hole in call[1]])
                 for call in builders.calls]
        return state, calls

    return run


WINDOW_M8_M12 = {"minThreadCut": "M8x1.25", "maxThreadCut": "M12x1.75"}
SORTING = [
    # (boxes, selections, builder calls with their holes)
    ((DRILLING,), {}, [("_helper_create_drilling_ops", ["plain"])]),
    ((TAPPING,), {}, [("_helper_create_tap_drills", ["M6", "M10"]), ("_helper_create_tapping_ops", ["M6", "M10"])]),
    ((TAPPING, THREAD_CUT), WINDOW_M8_M12,
     [("_helper_create_tap_drills", ["M6"]), ("_helper_create_tapping_ops", ["M6"]),
      ("_helper_create_tap_drills", ["M10"]), ("_helper_create_thread_milling_ops", ["M10"])]),
    ((THREAD_CUT,), WINDOW_M8_M12,
     [("_helper_create_tap_drills", ["M10"]), ("_helper_create_thread_milling_ops", ["M10"])]),
    ((THREAD_CUT,), {"minThreadCut": "M10x1.5", "maxThreadCut": "M10x1.5"},
     [("_helper_create_tap_drills", ["M10"]), ("_helper_create_thread_milling_ops", ["M10"])]),
    ((THREAD_CUT,), {"minThreadCut": "M10x1.25", "maxThreadCut": "M10x1.25"}, []),
    ((TAPPING, THREAD_CUT), {"minThreadCut": "M3x0.5", "maxThreadCut": "M5x0.8"},
     [("_helper_create_tap_drills", ["M6", "M10"]), ("_helper_create_tapping_ops", ["M6", "M10"])]),
    ((DRILLING, BORE), {},
     [("_helper_create_drilling_ops", ["plain"]), ("_helper_create_bore_milling_ops", ["plain"])]),
    ((BORE,), {}, [("_helper_create_bore_milling_ops", ["plain"])]),
    ((), {}, []),
]


@pytest.mark.parametrize("ticks, selections, expected", SORTING)
def test_each_family_gets_its_holes_and_builders_in_order(plate_run, ticks, selections, expected):
    state, calls = plate_run(ticks=ticks, selections=selections)
    assert calls == expected


def no_drill_for(designation, tap_drill, family):
    return (f"Warning: No drill for the tap drill of {designation} (\u00f8{tap_drill}) found in selected library. "
            f"Skipping {family}.", "")


WINDOW_M3_M12 = {"minThreadCut": "M3x0.5", "maxThreadCut": "M12x1.75"}
UNDRILLED = [
    # (drills in the library, boxes, selections, builder calls with their holes, warnings)
    ([6.8], (TAPPING,), {},
     [("_helper_create_tap_drills", ["M6", "M10"]), ("_helper_create_tapping_ops", ["M10"])],
     [no_drill_for("M6x1", "5.00", "Tapping")]),
    ([6.8], (THREAD_CUT,), WINDOW_M3_M12,
     [("_helper_create_tap_drills", ["M6", "M10"]), ("_helper_create_thread_milling_ops", ["M10"])],
     [no_drill_for("M6x1", "5.00", "Thread Milling")]),
    ([9.0], (TAPPING,), {}, [("_helper_create_tap_drills", ["M6", "M10"])],
     [no_drill_for("M6x1", "5.00", "Tapping"), no_drill_for("M10x1.5", "8.50", "Tapping")]),
    ([9.0], (TAPPING, THREAD_CUT), WINDOW_M8_M12,
     [("_helper_create_tap_drills", ["M6"]), ("_helper_create_tap_drills", ["M10"])],
     [no_drill_for("M6x1", "5.00", "Tapping"), no_drill_for("M10x1.5", "8.50", "Thread Milling")]),
    ([4.0], (TAPPING, THREAD_CUT), WINDOW_M8_M12,
     [("_helper_create_tap_drills", ["M6"]), ("_helper_create_tapping_ops", ["M6"]),
      ("_helper_create_tap_drills", ["M10"]), ("_helper_create_thread_milling_ops", ["M10"])], []),
]


@pytest.mark.parametrize("drills, ticks, selections, expected, warnings", UNDRILLED)
def test_holes_without_their_tap_drill_are_neither_tapped_nor_thread_milled(plate_run, library, drills, ticks,
                                                                            selections, expected, warnings):
    libraries.write_library(library, "Shop/Drills.json", [libraries.drill(d) for d in drills])
    state, calls = plate_run(ticks=ticks, selections=selections)

    assert calls == expected
    made = sum(len(holes) for _, holes in calls)
    assert messages(state) == warnings + [(f"Borvia completed: {made} operation(s) created!", "")]


def test_the_window_edges_hold_within_a_millionth_of_a_millimetre(start, library, builders, cam_core,
                                                                 monkeypatch):
    """Records whose major diameters lie just inside and just outside a
    one-size window."""
    state = start()
    host.add_setup(state.cam, "Setup1", active=True, models=[sample_plate()[0]])
    major = iso_threads.ISO_THREAD_RANGES["M10x1.5"][3]
    records = [{"is_tapped": True, "thread_data": (0, 0, 8.5, major + offset, 1.5), "thread_designation": "M10x1.5",
                "all_faces": [], "offset": offset}
               for offset in (-2e-06, -0.9e-06, 0.0, 0.9e-06, 2e-06)]
    monkeypatch.setattr(cam_core, "_helper_analyze_all_holes", lambda *args, **kwargs: records)
    run_main_command(ticks=(THREAD_CUT,), selections={"minThreadCut": "M10x1.5", "maxThreadCut": "M10x1.5"})

    assert [hole["offset"] for hole in builders.holes_of("_helper_create_thread_milling_ops")[0]] == \
        [-0.9e-06, 0.0, 0.9e-06]


def test_folders_and_builder_arguments(plate_run, builders):
    state, _ = plate_run(ticks=(DRILLING, TAPPING, BORE), texts={"boreMaxDiaInput": "40"})

    setup = state.cam.setups[0]
    assert folder_tree(setup.operations) == [
        ("Drilling", ["_helper_create_drilling_ops"]),
        ("Tapping H6", ["_helper_create_tap_drills"] * 2 + ["_helper_create_tapping_ops"] * 2),
        ("Bore Milling", ["_helper_create_bore_milling_ops"]),
    ]
    library = LOG.of("toolLibraryAtURL")[0]["library"]
    bore = builders.calls[-1]
    assert bore[0] == "_helper_create_bore_milling_ops"
    assert bore[2:] == (setup, library, bore[4], 15.0, 40.0, state.ui,
                        setup.operations.itemByName("Bore Milling").operations)
    tap_drills, taps = builders.calls[1], builders.calls[2]
    assert tap_drills[-1] == taps[-1] == setup.operations.itemByName("Tapping H6").operations
    assert messages(state) == [("Borvia completed: 6 operation(s) created!", "")]


@pytest.mark.parametrize("units, folder", [("in", "Tapping 2B"), ("mm", "Tapping H6")])
def test_the_tapping_folder_follows_the_document_unit(start, library, builders, units, folder):
    import un_threads

    state = start(units)
    plate = parts.make_plate(size=(4.0, 4.0), thickness=2.0)
    table = un_threads.UN_THREAD_RANGES if units == "in" else iso_threads.ISO_THREAD_RANGES
    parts.add_thread_hole(plate, 2.0, 2.0, table["1/4-20 UNC" if units == "in" else "M6x1"][:2], depth=1.2)
    host.add_setup(state.cam, "Setup1", active=True, models=[plate])
    run_main_command(ticks=(TAPPING,))

    assert folder_tree(state.cam.setups[0].operations) == [
        (folder, ["_helper_create_tap_drills", "_helper_create_tapping_ops"])]


def test_a_bore_folder_is_made_even_when_no_hole_reaches_the_limits(plate_run, builders):
    builders.results["_helper_create_bore_milling_ops"] = ObjectCollection.create()
    state, calls = plate_run(ticks=(BORE,))

    assert calls == [("_helper_create_bore_milling_ops", ["plain"])]
    assert folder_tree(state.cam.setups[0].operations) == [("Bore Milling", [])]
    assert messages(state) == [
        ("No operations created. Check selections, hole types, and tool availability.", "")]


def test_every_builder_empty_leaves_its_folders(plate_run, builders):
    for name in ("_helper_create_drilling_ops", "_helper_create_tap_drills", "_helper_create_tapping_ops"):
        builders.results[name] = None if name.endswith("drills") else []
    state, _ = plate_run(ticks=(DRILLING, TAPPING))

    assert folder_tree(state.cam.setups[0].operations) == [("Drilling", []), ("Tapping H6", [])]
    assert LOG.of("generateToolpath") == []
    assert messages(state) == [
        ("No operations created. Check selections, hole types, and tool availability.", "")]


def test_a_failing_thread_milling_builder_ends_the_run_keeping_what_was_made(plate_run, builders):
    builders.results["_helper_create_thread_milling_ops"] = RuntimeError("thread mill broke")
    state, calls = plate_run(ticks=(THREAD_CUT, CHAMFER), selections=WINDOW_M8_M12,
                             texts={"chamferSpotDrillDia": "6"})

    assert [name for name, _ in calls] == ["_helper_create_tap_drills", "_helper_create_thread_milling_ops"]
    assert folder_tree(state.cam.setups[0].operations) == [("Thread Cutting", ["_helper_create_tap_drills"])]
    ((text, title),) = messages(state)
    assert text.startswith("Command Execution Failed:\n") and text.endswith("RuntimeError: thread mill broke\n")
    assert LOG.of("generateToolpath") == [] and state.ui.progress_dialogs == []


@pytest.fixture
def spot_drill_library(library):
    libraries.write_library(library, "Shop/Drills.json", [libraries.drill(6.8), libraries.spot_drill(6.0)])


def test_chamfers_of_every_hole_go_straight_into_the_setup(spot_drill_library, plate_run, builders):
    state, calls = plate_run(ticks=(CHAMFER, DRILLING), texts={"chamferSpotDrillDia": "6"})

    assert calls == [("_helper_create_drilling_ops", ["plain"]),
                     ("_helper_create_chamfer_ops", ["plain", "M6", "M10"])]
    setup = state.cam.setups[0]
    chamfer = builders.calls[-1]
    library = LOG.of("toolLibraryAtURL")[0]["library"]
    spot_drill = list(library)[1]  # the library holds a drill, then the spot drill
    assert chamfer[2:4] == (spot_drill, setup) and chamfer[5:] == (state.ui, setup.operations)
    assert folder_tree(setup.operations) == [("Drilling", ["_helper_create_drilling_ops"])] + \
        ["_helper_create_chamfer_ops"] * 3
    assert messages(state) == [("Borvia completed: 4 operation(s) created!", "")]


def test_a_tapped_hole_in_no_family_is_still_chamfered(spot_drill_library, plate_run):
    # Thread cutting takes only M10; with tapping off M6 joins no family.
    state, calls = plate_run(ticks=(CHAMFER, THREAD_CUT), selections=WINDOW_M8_M12,
                             texts={"chamferSpotDrillDia": "6"})

    assert calls == [("_helper_create_tap_drills", ["M10"]), ("_helper_create_thread_milling_ops", ["M10"]),
                     ("_helper_create_chamfer_ops", ["plain", "M6", "M10"])]


def test_no_spot_drill_of_that_diameter_warns_once_and_builds_the_rest(spot_drill_library, plate_run):
    state, calls = plate_run(ticks=(CHAMFER, DRILLING), texts={"chamferSpotDrillDia": "6.005"})

    assert calls == [("_helper_create_drilling_ops", ["plain"])]
    assert messages(state) == [
        ("Warning: Spot Drill \u00f86.00 mm (for Chamfer) not found in selected library. Skipping Chamfer.", ""),
        ("Borvia completed: 1 operation(s) created!", "")]


def test_a_query_answer_without_a_tool_gives_no_chamfers_and_no_warning(spot_drill_library, plate_run):
    from adsk.cam import ToolQueryResult

    state, calls = plate_run(ticks=(CHAMFER, DRILLING), texts={"chamferSpotDrillDia": "6"},
                             prepare=lambda: host.answer(ToolQuery, "execute", [ToolQueryResult(None)]))

    assert calls == [("_helper_create_drilling_ops", ["plain"])]
    assert messages(state) == [("Borvia completed: 1 operation(s) created!", "")]
