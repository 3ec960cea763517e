"""The main command's run in the 3+2-axis mode, through a fake axis_split:
when the mode runs, the calls and arguments axis_split gets, the numbering
of tilted directions, the bore pre-test, the chamfer step's warning and
the tapped holes left out for want of a tap drill."""

import types

import iso_threads
import pytest
from adsk.core import LOG
from testkit import host, libraries, parts

from addin_commands import messages
from hole_commands_helpers import folder_tree, input_ids, run_main_command

DRILLING = "createNormalDrillingOps"
TAPPING = "createTappingOps"
BORE = "createBoreMillingOps"
CHAMFER = "createChamferOps"
THREAD_CUT = "createThreadCuttingOps"
AXIS_MODE = "enable3plus2"
NOTHING_CREATED = ("No operations created. Check selections, hole types, and tool availability.", "")


def record(name, diameter_mm=6.8, thread=None):
    """A hole record as axis_split hands it: one wall of that diameter;
    tapped when a thread designation is given."""
    wall = types.SimpleNamespace(geometry=types.SimpleNamespace(radius=diameter_mm / 20.0))
    return {"all_faces": [wall], "is_tapped": thread is not None,
            "thread_data": None if thread is None else iso_threads.ISO_THREAD_RANGES[thread],
            "thread_designation": thread, "name": name}


def names(holes):
    return [hole["name"] for hole in holes]


@pytest.fixture
def axis_run(start, library, builders, axis_split):
    """axis_run(fake options, units, run options): the add-in started with a
    fake axis_split, a setup of one plain plate, the run done."""

    def run(split_options=None, units="mm", fixtures=(), prepare=lambda fake: fake, **options):
        fake = prepare(axis_split(**(split_options or {})))
        state = start(units)
        host.add_setup(state.cam, "Setup1", active=True, models=[parts.make_plate()], fixtures=fixtures)
        run_main_command(**options)
        return state, fake

    return run


@pytest.mark.parametrize("bound, ticked, mode", [
    (False, False, "normal"),
    (True, False, "normal"),
    (True, True, "3+2"),
])
def test_the_mode_follows_the_box_and_the_module(start, library, builders, axis_split, cam_core, monkeypatch,
                                                 bound, ticked, mode):
    fake = axis_split(holes=[record("a")], wcs_holes=[record("a")]) if bound else None
    state = start()
    host.add_setup(state.cam, "Setup1", active=True, models=[parts.make_plate()])
    recognised = []
    monkeypatch.setattr(cam_core, "_helper_analyze_all_holes", lambda *a, **k: recognised.append(a) or None)
    command = run_main_command(ticks=(DRILLING,) + ((AXIS_MODE,) if ticked else ()))

    assert (AXIS_MODE in input_ids(command)) == bound
    assert bool(recognised) == (mode == "normal")
    assert bool(fake and fake.calls) == (mode == "3+2")


def test_axis_split_gets_the_setup_the_thread_table_and_the_fixtures(axis_run, cam_core):
    clamp = parts.make_box((0, 0, 1), (1, 1, 2), name="Clamp")
    vice = parts.make_occurrence(parts.make_component("Vice"))
    holes = [record("a")]
    state, fake = axis_run({"holes": holes, "wcs_holes": holes}, fixtures=[vice, clamp],
                           ticks=(DRILLING, AXIS_MODE))

    setup = state.cam.setups[0]
    assert fake.names() == ["get_all_bodies_from_models", "analyze_all_holes_3x2", "split_by_direction"]
    assert list(fake.calls[0][1]) == list(setup.models)
    analysis = fake.calls[1]
    assert analysis[1] == setup and list(analysis[2]) == list(setup.models)
    assert (analysis[3].x, analysis[3].y, analysis[3].z) == (0.0, 0.0, 1.0)
    assert analysis[5] == state.ui
    assert analysis[6] is cam_core.get_thread_db()
    assert analysis[7] == {"obstacles": [vice, clamp]} and type(analysis[7]["obstacles"]) is list
    assert fake.calls[2][1] is holes
    assert (fake.calls[2][2].x, fake.calls[2][2].y, fake.calls[2][2].z) == (0.0, 0.0, 1.0)


@pytest.mark.parametrize("found", [None, []])
def test_no_holes_in_any_direction_ends_the_run(axis_run, found):
    state, fake = axis_run({"holes": found}, ticks=(DRILLING, AXIS_MODE))

    assert messages(state) == [("No accessible holes found (3+2 mode).", "")]
    assert fake.names() == ["get_all_bodies_from_models", "analyze_all_holes_3x2"]


@pytest.mark.parametrize("wcs, tilted", [([], {}), (None, None)])
def test_nothing_in_either_group_builds_nothing(axis_run, builders, wcs, tilted):
    state, fake = axis_run({"holes": [record("a")], "split": (wcs, tilted)}, ticks=(DRILLING, AXIS_MODE))

    assert builders.calls == [] and "create_drilling_ops_for_dir" not in fake.names()
    assert messages(state) == [NOTHING_CREATED]


def test_a_split_of_other_than_two_values_ends_in_the_catch_all(axis_run):
    state, _ = axis_run({"holes": [record("a")], "split": ([], {}, {})}, ticks=(DRILLING, AXIS_MODE))

    ((text, _),) = messages(state)
    assert text.startswith("Command Execution Failed:\n")
    assert text.endswith("ValueError: too many values to unpack (expected 2)\n")


def test_tilted_directions_are_numbered_in_key_order(axis_run):
    tilted = {"k3": [record("c")], "k1": [record("a", thread="M6x1")], "k2": [record("b")]}
    state, fake = axis_run({"holes": [record("x")], "tilted": tilted}, ticks=(DRILLING, AXIS_MODE))

    # The first direction holds only a tapped hole, and tapping is off: it
    # builds nothing, yet keeps its number.
    assert folder_tree(state.cam.setups[0].operations) == [
        ("Drilling Dir.2 [Ak2]", ["create_drilling_ops_for_dir"]),
        ("Drilling Dir.3 [Ak3]", ["create_drilling_ops_for_dir"]),
    ]
    assert [call[1] for call in fake.calls if call[0] == "axis_label"] == ["k1", "k2", "k3"]
    assert messages(state) == [("Borvia completed: 2 operation(s) created!", "")]


def test_each_tilted_builder_gets_its_arguments(axis_run, cam_core, appdata):
    libraries.write_library(appdata, "Shop/Drills.json",
                            [libraries.drill(6.8), libraries.spot_drill(6.0), libraries.drill(5.0)])
    holes = [record("plain", 20.0), record("m6", thread="M6x1"), record("m10", thread="M10x1.5")]
    state, fake = axis_run(
        {"holes": holes, "tilted": {"d": holes}},
        ticks=(DRILLING, TAPPING, THREAD_CUT, BORE, CHAMFER, AXIS_MODE),
        selections={"minThreadCut": "M8x1.25", "maxThreadCut": "M12x1.75"},
        texts={"boreMaxDiaInput": "30", "chamferSpotDrillDia": "6"})

    setup = state.cam.setups[0]
    library = LOG.of("toolLibraryAtURL")[0]["library"]
    spot_drill = list(library)[1]  # the library holds a drill, then the spot drill
    preset = [c for c in fake.calls if c[0] == "create_drilling_ops_for_dir"][0][4]
    ui = state.ui

    def folder(name):
        return setup.operations.itemByName(name).operations

    built = [call for call in fake.calls if call[0].startswith("create_")]
    common = (setup, library, preset, ui)
    drill, endmill, feeds = cam_core._find_best_drill, cam_core._find_best_endmill, cam_core._apply_feeds_and_speeds
    z_axis = built[0][8]
    assert (z_axis.x, z_axis.y, z_axis.z) == (0.0, 0.0, 1.0)
    bodies = fake.bodies
    assert [(call[0], names(call[1])) + call[2:] for call in built] == [
        ("create_drilling_ops_for_dir", ["plain"]) + common +
        (folder("Drilling Dir.1 [Ad]"), bodies, z_axis, "d", drill, feeds),
        ("create_tap_drills_for_dir", ["m6"]) + common +
        (folder("Tapping Dir.1 [Ad]"), bodies, z_axis, "d", drill, feeds),
        ("create_tapping_ops_for_dir", ["m6"]) + common +
        (folder("Tapping Dir.1 [Ad]"), bodies, z_axis, "d", feeds),
        ("create_tap_drills_for_dir", ["m10"]) + common +
        (folder("Thread Cut Dir.1 [Ad]"), bodies, z_axis, "d", drill, feeds),
        ("create_thread_milling_ops_for_dir", ["m10"]) + common +
        (folder("Thread Cut Dir.1 [Ad]"), bodies, z_axis, "d", feeds),
        ("create_bore_milling_ops_for_dir", ["plain"]) + common +
        (folder("Bore Mill Dir.1 [Ad]"), bodies, z_axis, "d", 15.0, 30.0, 0.7, 0.8, 0.6,
         endmill, feeds),
        ("create_chamfer_ops_for_dir", ["plain", "m6", "m10"], spot_drill, setup, preset, ui,
         folder("Chamfer Dir.1 [Ad]"), bodies, z_axis, "d", feeds),
    ]
    assert messages(state) == [("Borvia completed: 9 operation(s) created!", "")]


@pytest.mark.parametrize("diameters_mm, folder_made", [
    ((14.94, 14.96), True),
    ((14.94, 14.9), False),
    ((14.96,), True),
])
def test_the_bore_pretest_decides_the_folder_in_both_groups(axis_run, builders, diameters_mm, folder_made):
    holes = [record(f"h{n}", d) for n, d in enumerate(diameters_mm)]
    tilted_holes = [record(f"t{n}", d) for n, d in enumerate(diameters_mm)]
    state, fake = axis_run({"holes": holes, "wcs_holes": holes, "tilted": {1: tilted_holes}},
                           ticks=(BORE, AXIS_MODE))

    made = [name for name, _ in folder_tree(state.cam.setups[0].operations)]
    assert made == (["Bore Milling", "Bore Mill Dir.1 [A1]"] if folder_made else [])
    if folder_made:
        assert names(builders.holes_of("_helper_create_bore_milling_ops")[0]) == names(holes)
        assert names([c for c in fake.calls if c[0] == "create_bore_milling_ops_for_dir"][0][1]) == \
            names(tilted_holes)
    else:
        assert builders.calls == [] and messages(state) == [NOTHING_CREATED]


@pytest.mark.parametrize("wcs, tilted, lookups, made", [
    ([record("a")], {1: [record("t")], 2: [record("u")]}, 2, 3),  # the setup's direction, then once for all tilted
    ([record("a")], {}, 1, 1),
    ([], {1: [record("t")]}, 1, 1),
])
def test_chamfers_without_a_spot_drill_warn_once_and_build_the_rest(axis_run, builders, wcs, tilted, lookups,
                                                                    made):
    state, fake = axis_run({"holes": wcs + [h for holes in tilted.values() for h in holes], "wcs_holes": wcs,
                            "tilted": tilted},
                           ticks=(DRILLING, CHAMFER, AXIS_MODE), texts={"chamferSpotDrillDia": "6"})

    assert builders.names() == ["_helper_create_drilling_ops"] * len(wcs)
    assert "create_chamfer_ops_for_dir" not in fake.names()
    assert len(LOG.of("query")) == lookups
    assert messages(state) == [
        ("Warning: Spot Drill \u00f86.00 mm (for Chamfer) not found in selected library. Skipping Chamfer.", ""),
        (f"Borvia completed: {made} operation(s) created!", "")]


def test_chamfers_of_the_setup_direction_go_into_the_setup(axis_run, builders, appdata):
    libraries.write_library(appdata, "Shop/Drills.json", [libraries.spot_drill(6.0)])
    wcs = [record("a"), record("b", thread="M6x1")]
    state, fake = axis_run({"holes": wcs, "wcs_holes": wcs, "tilted": {1: [record("t")], 2: [record("u")]}},
                           ticks=(CHAMFER, AXIS_MODE), texts={"chamferSpotDrillDia": "6"})

    assert [(n, names(h)) for n, h in ((c[0], c[1]) for c in builders.calls)] == \
        [("_helper_create_chamfer_ops", ["a", "b"])]
    assert builders.calls[0][-1] == state.cam.setups[0].operations
    assert folder_tree(state.cam.setups[0].operations) == [
        "_helper_create_chamfer_ops", "_helper_create_chamfer_ops",
        ("Chamfer Dir.1 [A1]", ["create_chamfer_ops_for_dir"]),
        ("Chamfer Dir.2 [A2]", ["create_chamfer_ops_for_dir"])]
    assert len(LOG.of("query")) == 2


def test_the_setup_direction_sorts_its_holes_like_the_normal_mode(axis_run, builders):
    wcs = [record("plain"), record("m6", thread="M6x1"), record("m10", thread="M10x1.5")]
    state, _ = axis_run({"holes": wcs, "wcs_holes": wcs},
                        ticks=(DRILLING, TAPPING, THREAD_CUT, AXIS_MODE),
                        selections={"minThreadCut": "M8x1.25", "maxThreadCut": "M12x1.75"})

    assert [(c[0], names(c[1])) for c in builders.calls] == [
        ("_helper_create_drilling_ops", ["plain"]),
        ("_helper_create_tap_drills", ["m6"]), ("_helper_create_tapping_ops", ["m6"]),
        ("_helper_create_tap_drills", ["m10"]), ("_helper_create_thread_milling_ops", ["m10"])]
    assert [name for name, _ in folder_tree(state.cam.setups[0].operations)] == \
        ["Drilling", "Tapping H6", "Thread Cutting"]


def no_drill_for(designation, tap_drill, family):
    return (f"Warning: No drill for the tap drill of {designation} (\u00f8{tap_drill}) found in selected library. "
            f"Skipping {family}.", "")


@pytest.mark.parametrize("box, taps, family", [
    (TAPPING, "tapping_ops", "Tapping"),
    (THREAD_CUT, "thread_milling_ops", "Thread Milling"),
])
@pytest.mark.parametrize("drills, tapped, warned", [
    ([6.8], ["m10"], [("M6x1", "5.00")]),
    ([9.0], [], [("M6x1", "5.00"), ("M10x1.5", "8.50")]),
    ([4.0], ["m6", "m10"], []),
])
def test_both_groups_leave_out_the_holes_without_their_tap_drill(axis_run, builders, appdata, box, taps, family,
                                                                drills, tapped, warned):
    libraries.write_library(appdata, "Shop/Drills.json", [libraries.drill(d) for d in drills])
    wcs = [record("m6", thread="M6x1"), record("m10", thread="M10x1.5")]
    tilted = [record("m6", thread="M6x1"), record("m10", thread="M10x1.5")]
    state, fake = axis_run({"holes": wcs + tilted, "wcs_holes": wcs, "tilted": {1: tilted}},
                           ticks=(box, AXIS_MODE), selections={"minThreadCut": "M3x0.5", "maxThreadCut": "M12x1.75"})

    # The tap drills go to every hole, as before; the taps or thread mills only where one was found.
    assert [(c[0], names(c[1])) for c in builders.calls] == \
        [("_helper_create_tap_drills", ["m6", "m10"])] + ([(f"_helper_create_{taps}", tapped)] if tapped else [])
    assert [(c[0], names(c[1])) for c in fake.calls if c[0].startswith("create_")] == \
        [("create_tap_drills_for_dir", ["m6", "m10"])] + ([(f"create_{taps}_for_dir", tapped)] if tapped else [])
    made = 2 * (2 + len(tapped))
    assert messages(state) == [no_drill_for(designation, mm, family) for designation, mm in warned] * 2 + [
        (f"Borvia completed: {made} operation(s) created!", "")]


@pytest.mark.parametrize("answer, gathered", [
    (lambda made: None, 0),
    (lambda made: [], 0),
    (lambda made: tuple(made), 2),
    (lambda made: (operation for operation in made), 2),
])
def test_whatever_iterable_a_tilted_builder_answers_is_gathered(axis_run, answer, gathered):
    from run_fakes import add_operations

    holes = [record("a"), record("b")]

    def drilling(holes, setup, library, preset, ui, folder_ops, *rest):
        return answer(add_operations(folder_ops, len(holes), "tilted drill"))

    def with_drilling(fake):
        fake.create_drilling_ops_for_dir = drilling
        return fake

    state, fake = axis_run({"holes": holes, "tilted": {1: holes}}, ticks=(DRILLING, AXIS_MODE),
                           prepare=with_drilling)

    assert folder_tree(state.cam.setups[0].operations) == [("Drilling Dir.1 [A1]", ["tilted drill"] * 2)]
    expected = f"Borvia completed: {gathered} operation(s) created!" if gathered else NOTHING_CREATED[0]
    assert messages(state) == [(expected, "")]
    generated = LOG.of("generateToolpath")
    assert [len(g["operations"]) for g in generated] == ([gathered] if gathered else [])
