"""What a further hole costs the main command's run in host calls, on a
plate of plain, counterbored, tapped, thread-milled and bored holes with
every family on: what the holes share is read once per run, each wall's
radius once, and the rest stays under a bound."""

import adsk.cam
import adsk.core
import iso_threads
import pytest
from adsk._host import RECORDER
from testkit import host, libraries, parts, user

from hole_commands_helpers import run_main_command

FAMILIES = ("createNormalDrillingOps", "createTappingOps", "createThreadCuttingOps", "createBoreMillingOps",
            "createChamferOps")
M8 = iso_threads.ISO_THREAD_RANGES["M8x1.25"][:2]
M10 = iso_threads.ISO_THREAD_RANGES["M10x1.5"][:2]
# (add the hole, its walls), taking turns on the plate.
KINDS = [
    (lambda body, x, y: parts.add_hole(body, x, y, [(0.68, None)], through=True), 1),
    (lambda body, x, y: parts.add_counterbore(body, x, y, 1.1, 0.65, 0.66), 2),
    (lambda body, x, y: parts.add_thread_hole(body, x, y, M8, depth=1.5), 1),    # tapped
    (lambda body, x, y: parts.add_thread_hole(body, x, y, M10, depth=1.5), 1),   # thread-milled
    (lambda body, x, y: parts.add_hole(body, x, y, [(3.0, None)], through=True), 1),  # bored
]
# A hole more may cost at most this many host calls.
CALLS_PER_HOLE_BOUND = 40
# Read for the first hole and kept for the others: the document's unit (the
# thread table), the ray's set-up, the body's search target, the plate's
# top face as the holes' neighbour.
READ_ONCE = ("UnitsManager.defaultLengthUnits", "Vector3D.create", "Vector3D.normalize", "Vector3D.scaleBy",
             "BRepBody.parentComponent", "BRepBody.assemblyContext", "BRepEdge.pointOnEdge")
ROUNDS = (2, 4)  # rounds of the five kinds: the plates compared


@pytest.fixture
def run_on_plate(start, appdata, sleeps):
    """run_on_plate(rounds) -> (host calls by member from OK on, messages),
    a millimetre document each time."""
    libraries.write_library(appdata, "Shop/Tools.json", [
        libraries.spot_drill(10.0), libraries.drill(6.6), libraries.drill(6.8), libraries.drill(8.5),
        libraries.drill(11.0), libraries.tap(8.0, 1.25), libraries.thread_mill(7.5, 1.5),
        libraries.flat_end_mill(6.0), libraries.flat_end_mill(20.0)])

    def run(rounds):
        state = start()
        plate = parts.make_hole_grid(rounds * len(KINDS), [add for add, _ in KINDS])
        host.add_setup(state.cam, "Setup1", active=True, models=[plate])
        counts_before = dict(RECORDER.counts)
        run_main_command(ticks=FAMILIES, selections={"minThreadCut": "M10x1.5", "maxThreadCut": "M12x1.75"},
                         texts={"chamferSpotDrillDia": "10"})
        calls = {m: n - counts_before.get(m, 0) for m, n in RECORDER.counts.items()}
        messages = [m.text for m in state.ui.messages]
        user.stop_addin()
        return calls, messages

    return run


def test_a_further_hole_costs_a_bounded_number_of_calls_and_no_shared_reads(run_on_plate):
    (fewer, fewer_messages), (more, more_messages) = (run_on_plate(rounds) for rounds in ROUNDS)
    holes = (ROUNDS[1] - ROUNDS[0]) * len(KINDS)
    walls = (ROUNDS[1] - ROUNDS[0]) * sum(count for _, count in KINDS)
    # The same operations either way: one per family and size, not per hole.
    assert fewer_messages == more_messages == ["Borvia completed: 14 operation(s) created!"]

    further = {m: more.get(m, 0) - fewer.get(m, 0) for m in set(more) | set(fewer)}
    assert sum(further.values()) / holes <= CALLS_PER_HOLE_BOUND, sorted(further.items())
    assert {m: further.get(m, 0) for m in READ_ONCE} == dict.fromkeys(READ_ONCE, 0)
    # Read by the recognition, taken from it by the builders.
    assert further["Cylinder.radius"] == walls


@pytest.mark.parametrize("building_fails", [False, True])
def test_the_radii_kept_for_the_builders_are_dropped_when_the_run_ends(start, appdata, sleeps, cam_core,
                                                                      monkeypatch, building_fails):
    """After the run, however it ended, a builder handed the run's records
    reads each wall's radius from the host again."""
    libraries.write_library(appdata, "Shop/Tools.json", [libraries.drill(6.75), libraries.drill(6.8), libraries.drill(8.0),
                                                         libraries.tap(8.0, 1.25)])
    state = start()
    plate = parts.make_plate(size=(8.0, 4.0), thickness=2.0)
    wall, = parts.add_hole(plate, 2.0, 2.0, [(0.68, None)], through=True).walls
    parts.add_thread_hole(plate, 6.0, 2.0, M8, depth=1.5)
    setup = host.add_setup(state.cam, "Setup1", active=True, models=[plate])
    kept = []
    recognise = cam_core._helper_analyze_all_holes

    def keeping(*args, **kwargs):
        kept.append(recognise(*args, **kwargs))
        return kept[-1]

    monkeypatch.setattr(cam_core, "_helper_analyze_all_holes", keeping)
    if building_fails:
        def failing(*args):
            raise RuntimeError("tapping failed")
        monkeypatch.setattr(cam_core, "_helper_create_tapping_ops", failing)
    run_main_command(ticks=("createNormalDrillingOps", "createTappingOps"))
    assert [m.text.split("\n")[0] for m in state.ui.messages] == (
        ["Command Execution Failed:"] if building_fails else ["Borvia completed: 3 operation(s) created!"])

    host.change(wall.geometry, "radius", 0.4)  # the model changed after the run
    plain = [record for record in kept[0] if not record["is_tapped"]]
    library = adsk.cam.CAMManager.get().libraryManager.toolLibraries.toolLibraryAtURL(
        adsk.core.URL.create(libraries.library_url("Shop/Tools.json")))
    made = cam_core._helper_create_drilling_ops(plain, setup, library, {}, state.ui, setup.operations)
    assert [operation.name for operation in made] == ["Drill \u23008.00mm"]
