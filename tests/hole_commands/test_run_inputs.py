"""The main command's run, first stage: the dialog read back, the preset and
tool library opened, the typed sizes checked and converted, the context and
the recognition. Every refusal ends the run before anything is written."""

import os

import pytest
from adsk.core import LOG
from testkit import host, libraries, parts

from addin_commands import messages
from hole_commands_helpers import run_main_command

DRILLING = "createNormalDrillingOps"
TAPPING = "createTappingOps"
BORE = "createBoreMillingOps"
CHAMFER = "createChamferOps"
THREAD_CUT = "createThreadCuttingOps"
INPUT_ERROR = "Input Error"
LIBRARY_URL = "toollibraryroot://Local/Shop/Drills.json"


def plate_with_a_hole():
    plate = parts.make_plate()
    parts.add_hole(plate, 5.0, 5.0, [(0.68, None)], through=True)
    return plate


@pytest.fixture
def ready(start, library, builders):
    """ready(units="mm"): the add-in started in a document of that unit whose
    active setup holds a plate with one plain through hole."""

    def make(units="mm", active=True, models=None, fixtures=()):
        state = start(units)
        models = [plate_with_a_hole()] if models is None else models
        host.add_setup(state.cam, "Setup1", active=active, models=models, fixtures=fixtures)
        return state

    return make


def nothing_written(state):
    setup = state.cam.setups[0]
    return len(setup.operations) == 0 and LOG.of("generateToolpath") == []


def bore_call(builders):
    """(bore_min_mm, bore_max_mm) the bore builder was given."""
    (call,) = [c for c in builders.calls if c[0] == "_helper_create_bore_milling_ops"]
    return call[5], call[6]


SIZE_REFUSALS = [
    # (boxes ticked, typed texts, message)
    ((BORE,), {"boreMinDiaInput": "abc"}, "Invalid Min Bore Dia: 'abc'. Must be a positive number."),
    ((BORE,), {"boreMinDiaInput": "  12,5 "}, "Invalid Min Bore Dia: '12,5'. Must be a positive number."),
    ((BORE,), {"boreMinDiaInput": ""}, "Invalid Min Bore Dia: ''. Must be a positive number."),
    ((BORE,), {"boreMinDiaInput": "0"}, "Invalid Min Bore Dia: '0'. Must be a positive number."),
    ((BORE,), {"boreMinDiaInput": "-3"}, "Invalid Min Bore Dia: '-3'. Must be a positive number."),
    ((BORE,), {"boreMinDiaInput": "nan"}, "Invalid Min Bore Dia: 'nan'. Must be a positive number."),
    ((BORE,), {"boreMinDiaInput": "inf"}, "Invalid Min Bore Dia: 'inf'. Must be a positive number."),
    ((BORE,), {"boreMinDiaInput": "1e400"}, "Invalid Min Bore Dia: '1e400'. Must be a positive number."),
    ((BORE,), {"boreMaxDiaInput": "abc"}, "Invalid Max Bore Dia: 'abc'."),
    ((BORE,), {"boreMaxDiaInput": " 0 "}, "Invalid Max Bore Dia: '0'."),
    ((BORE,), {"boreMaxDiaInput": "NaN"}, "Invalid Max Bore Dia: 'NaN'."),
    ((BORE,), {"boreMaxDiaInput": "-Infinity"}, "Invalid Max Bore Dia: '-Infinity'."),
    ((BORE,), {"boreMaxDiaInput": "Infinity"}, "Invalid Max Bore Dia: 'Infinity'."),
    ((BORE,), {"boreMinDiaInput": "20", "boreMaxDiaInput": "19.99"}, "Max Bore Dia cannot be less than Min."),
    ((BORE,), {"boreMinDiaInput": "x", "boreMaxDiaInput": "y"},
     "Invalid Min Bore Dia: 'x'. Must be a positive number."),
    ((CHAMFER,), {}, "Invalid Chamfer Tool Dia: ''. Must be a positive number."),
    ((CHAMFER,), {"chamferSpotDrillDia": " x "}, "Invalid Chamfer Tool Dia: ' x '. Must be a positive number."),
    ((CHAMFER,), {"chamferSpotDrillDia": "-1"}, "Invalid Chamfer Tool Dia: '-1'. Must be a positive number."),
    ((CHAMFER,), {"chamferSpotDrillDia": "nan"}, "Invalid Chamfer Tool Dia: 'nan'. Must be a positive number."),
    ((CHAMFER,), {"chamferSpotDrillDia": "inf"}, "Invalid Chamfer Tool Dia: 'inf'. Must be a positive number."),
    ((BORE, CHAMFER), {"boreMinDiaInput": "0", "chamferSpotDrillDia": "x"},
     "Invalid Min Bore Dia: '0'. Must be a positive number."),
    # Texts with an unpaired surrogate, which the host's UTF-16 text boxes can hold.
    ((BORE,), {"boreMinDiaInput": " 1\ud800"}, "Invalid Min Bore Dia: '1\ud800'. Must be a positive number."),
    ((BORE,), {"boreMaxDiaInput": "\udcff"}, "Invalid Max Bore Dia: '\udcff'."),
    ((CHAMFER,), {"chamferSpotDrillDia": " \ud800 "},
     "Invalid Chamfer Tool Dia: ' \ud800 '. Must be a positive number."),
]


# Finite as typed, yet beyond any floating-point number once in millimetres.
INCH_SIZE_REFUSALS = [
    ((BORE,), {"boreMinDiaInput": "1e307"}, "Invalid Min Bore Dia: '1e307'. Must be a positive number."),
    ((BORE,), {"boreMaxDiaInput": "1e308"}, "Invalid Max Bore Dia: '1e308'."),
    ((CHAMFER,), {"chamferSpotDrillDia": "1e308"}, "Invalid Chamfer Tool Dia: '1e308'. Must be a positive number."),
]


@pytest.mark.parametrize("units, ticks, texts, message",
                         [("mm",) + row for row in SIZE_REFUSALS] + [("in",) + row for row in INCH_SIZE_REFUSALS])
def test_an_unusable_typed_size_is_refused_with_its_own_message(ready, builders, units, ticks, texts, message):
    state = ready(units)
    run_main_command(ticks=(DRILLING,) + ticks, texts=texts)

    assert messages(state) == [(message, INPUT_ERROR)]
    assert builders.calls == []
    assert nothing_written(state)


def no_presets(materials, monkeypatch, cam_core, state):
    monkeypatch.setattr(materials, "get_merged_material_db", lambda: {})


def preset_gone(materials, monkeypatch, cam_core, state):
    merged = materials.get_merged_material_db()
    del merged["AL6061 (Al-Mg-Si)"]
    monkeypatch.setattr(materials, "get_merged_material_db", lambda: merged)


def preset_empty(materials, monkeypatch, cam_core, state):
    merged = materials.get_merged_material_db()
    merged["AL6061 (Al-Mg-Si)"] = {}
    monkeypatch.setattr(materials, "get_merged_material_db", lambda: merged)


def path_gone(materials, monkeypatch, cam_core, state):
    cam_core._tool_lib_paths = {}


def library_file_gone(materials, monkeypatch, cam_core, state):
    os.remove(os.path.join(os.environ["APPDATA"], "Autodesk", "CAM360", "libraries", "Local", "Shop",
                           "Drills.json"))


def unchanged(materials, monkeypatch, cam_core, state):
    pass


REFUSALS = [
    # (change after the dialog was built, setup options, message)
    (no_presets, {}, "CRITICAL: Failed to load 'materials' or Material DB is empty."),
    (preset_gone, {}, "Error: Could not find data for 'AL6061 (Al-Mg-Si)'"),
    (preset_empty, {}, "Error: Could not find data for 'AL6061 (Al-Mg-Si)'"),
    (path_gone, {}, "Error: Could not find path for selected library: Shop/Drills.json"),
    (library_file_gone, {}, "Error: Failed to load Tool Library:\n" + LIBRARY_URL),
    (unchanged, {"active": False}, "Please activate a CAM Setup."),
    (unchanged, {"models": [parts.make_plate()]}, "No accessible holes found."),
]


@pytest.mark.parametrize("change, setup_options, message", REFUSALS,
                         ids=["no presets", "preset gone", "preset empty", "no path", "no library file",
                              "no active setup", "no holes"])
def test_a_failed_step_shows_its_message_and_ends_the_run(ready, builders, materials, monkeypatch, cam_core,
                                                          change, setup_options, message):
    from testkit import user
    from addin_commands import COMMAND_ID_DRILL

    state = ready(**setup_options)
    command = user.click_command(COMMAND_ID_DRILL)
    user.click_button(command, DRILLING)
    change(materials, monkeypatch, cam_core, state)
    user.press_ok(command)

    assert messages(state) == [(message, "")]
    assert builders.calls == []
    assert nothing_written(state)


@pytest.mark.parametrize("smallest, largest, refused", [
    ("M12x1.75", "M6x1", True),
    ("M10x1.5", "M10x1.5", False),
    ("M6x1", "M12x1.75", False),
])
def test_the_thread_cut_window_must_not_be_reversed(ready, builders, smallest, largest, refused):
    state = ready()
    run_main_command(ticks=(DRILLING, THREAD_CUT), selections={"minThreadCut": smallest, "maxThreadCut": largest})

    expected = [(f"Min size ({smallest}) cannot be larger than Max size ({largest}).", "")] if refused else []
    assert messages(state)[:len(expected)] == expected
    assert (builders.calls == []) == refused


def test_the_library_is_opened_at_its_local_address_and_handed_with_the_preset(ready, builders, materials):
    state = ready()
    run_main_command(ticks=(DRILLING,))

    (opened,) = LOG.of("toolLibraryAtURL")
    assert opened["url"] == LIBRARY_URL
    (call,) = builders.calls
    name, holes, setup, library, preset, ui, folder_ops = call
    assert name == "_helper_create_drilling_ops"
    assert library == opened["library"]
    assert preset == materials.get_merged_material_db()["AL6061 (Al-Mg-Si)"]
    assert (setup, ui) == (state.cam.setups[0], state.ui)
    assert folder_ops == setup.operations.itemByName("Drilling").operations
    assert messages(state) == [("Borvia completed: 1 operation(s) created!", "")]


@pytest.mark.parametrize("relative_path", [
    "A/B c/My Tools.json",
    # A file name the file system holds as no valid Unicode, read back as
    # the interpreter reads such names.
    "Shop/\udcffDrills.json",
])
def test_a_library_keeps_its_path_and_extension(ready, builders, appdata, relative_path):
    ready()
    libraries.write_library(appdata, relative_path, [libraries.drill(6.8)])
    run_main_command(ticks=(DRILLING,), selections={"toolLibrary": relative_path})

    assert LOG.of("toolLibraryAtURL")[0]["url"] == "toollibraryroot://Local/" + relative_path
    assert builders.names() == ["_helper_create_drilling_ops"]


BORE_SIZES = [
    # (document unit, min text, max text, bore_min_mm, bore_max_mm)
    ("mm", None, "", 15.0, None),
    ("in", None, "", 0.591 * 25.4, None),
    ("in", "0.5", " 1 ", 12.7, 25.4),
    ("cm", "2", "3", 2.0, 3.0),
    ("m", "2", "3", 2.0, 3.0),
    ("ft", "2", "3", 2.0, 3.0),
    ("mm", " 20 ", "   ", 20.0, None),
    ("mm", "10", "10", 10.0, 10.0),
    ("mm", "1e1", "2_0", 10.0, 20.0),
]


@pytest.mark.parametrize("units, min_text, max_text, bore_min_mm, bore_max_mm", BORE_SIZES)
def test_bore_limits_reach_the_builder_in_millimetres(ready, builders, units, min_text, max_text, bore_min_mm,
                                                       bore_max_mm):
    state = ready(units)
    texts = {"boreMaxDiaInput": max_text}
    if min_text is not None:
        texts["boreMinDiaInput"] = min_text
    run_main_command(ticks=(BORE,), texts=texts)

    assert bore_call(builders) == (bore_min_mm, bore_max_mm)
    assert messages(state) == [("Borvia completed: 1 operation(s) created!", "")]


def test_with_bore_milling_off_the_bore_texts_are_not_read(ready, builders):
    state = ready()
    run_main_command(ticks=(DRILLING,), texts={"boreMinDiaInput": "abc", "boreMaxDiaInput": "-1"})

    assert builders.names() == ["_helper_create_drilling_ops"]
    assert messages(state) == [("Borvia completed: 1 operation(s) created!", "")]


@pytest.mark.parametrize("units, text, criterion_cm, shown", [
    ("mm", "6", 0.6, "6.00"),
    ("mm", " 6.35\t", 0.635, "6.35"),
    ("in", "0.25", 0.25 * 25.4 / 10.0, "6.35"),
    ("cm", "3", 0.3, "3.00"),
])
def test_the_chamfer_diameter_picks_the_spot_drill(ready, builders, units, text, criterion_cm, shown):
    state = ready(units)
    run_main_command(ticks=(CHAMFER,), texts={"chamferSpotDrillDia": text})

    (query,) = LOG.of("query")
    assert [(name, value.stringValue if name == "tool_type" else value.realValue)
            for name, value in query["criteria"]] == [("tool_type", "spot drill"), ("tool_diameter", criterion_cm)]
    assert messages(state)[0] == (
        f"Warning: Spot Drill \u00f8{shown} mm (for Chamfer) not found in selected library. Skipping Chamfer.", "")


def test_recognition_gets_the_setup_its_models_and_fixtures_as_a_plain_list(ready, builders, cam_core,
                                                                          monkeypatch):
    fixture_body = parts.make_box((0, 0, 1), (1, 1, 2), name="Clamp")
    fixture_occurrence = parts.make_occurrence(parts.make_component("Vice"))
    state = ready(fixtures=[fixture_occurrence, fixture_body])
    setup = state.cam.setups[0]
    seen = []
    monkeypatch.setattr(cam_core, "_helper_analyze_all_holes",
                        lambda *args, **kwargs: seen.append((args, kwargs)))
    run_main_command(ticks=(DRILLING,))

    ((args, kwargs),) = seen
    context = cam_core._helper_get_cam_context(state.app)
    assert args[0] == setup and list(args[1]) == list(setup.models)
    assert [(v.x, v.y, v.z) for v in (args[2], context["setup_z_axis"])] == [(0.0, 0.0, 1.0)] * 2
    assert args[3].asArray() == context["modelToWcsTransform"].asArray()
    assert args[4] == state.ui
    assert type(kwargs["obstacles"]) is list
    assert kwargs["obstacles"] == [fixture_occurrence, fixture_body]
    assert messages(state) == [("No accessible holes found.", "")]


@pytest.mark.parametrize("missing", ["materialPreset", "toolLibrary"])
def test_a_dialog_entry_missing_ends_in_the_catch_all(ready, builders, cam_core, missing):
    from testkit import user
    from addin_commands import COMMAND_ID_DRILL

    state = ready()
    command = user.click_command(COMMAND_ID_DRILL)
    del cam_core._commandInputs[missing]
    user.press_ok(command)

    ((text, title),) = messages(state)
    assert text.startswith("Command Execution Failed:\n")
    assert text.endswith(f"KeyError: '{missing}'\n")
    assert nothing_written(state)



EARLY_STOPS = [
    # (a local library laid, presets when the dialog is built, presets on OK, the end of the trace shown)
    (False, True, True, "KeyError: 'toolLibrary'\n"),
    (True, False, False, None),
    (True, False, True, "KeyError: 'materialPreset'\n"),
]


@pytest.mark.parametrize("with_library, presets_at_build, presets_on_ok, trace_end", EARLY_STOPS,
                         ids=["no library", "still no presets", "presets since"])
def test_ok_on_a_dialog_that_stopped_early(start, appdata, builders, materials, monkeypatch, with_library,
                                           presets_at_build, presets_on_ok, trace_end):
    from testkit import user
    from addin_commands import COMMAND_ID_DRILL

    if with_library:
        libraries.write_library(appdata, "Shop/Drills.json", [libraries.drill(6.8)])
    state = start()
    host.add_setup(state.cam, "Setup1", active=True, models=[plate_with_a_hole()])
    presets = materials.get_merged_material_db()
    monkeypatch.setattr(materials, "get_merged_material_db", lambda: presets if presets_at_build else {})
    command = user.click_command(COMMAND_ID_DRILL)
    shown_by_dialog = len(state.ui.messages)
    monkeypatch.setattr(materials, "get_merged_material_db", lambda: presets if presets_on_ok else {})
    user.press_ok(command)

    ((text, title),) = messages(state)[shown_by_dialog:]
    if trace_end is None:
        assert (text, title) == ("CRITICAL: Failed to load 'materials' or Material DB is empty.", "")
    else:
        assert text.startswith("Command Execution Failed:\n") and text.endswith(trace_end)
    assert builders.calls == []
    assert nothing_written(state)


@pytest.mark.parametrize("drop_down, ticks", [
    ("materialPreset", ()),
    ("toolLibrary", ()),
    ("minThreadCut", (THREAD_CUT,)),
    ("maxThreadCut", (THREAD_CUT,)),
])
def test_a_drop_down_without_a_selected_item_ends_in_the_catch_all(ready, builders, drop_down, ticks):
    from testkit import user
    from addin_commands import COMMAND_ID_DRILL

    state = ready()
    command = user.click_command(COMMAND_ID_DRILL)
    for box in (DRILLING,) + ticks:
        user.click_button(command, box)
    command.commandInputs.itemById(drop_down).selectedItem.isSelected = False
    user.press_ok(command)

    ((text, _),) = messages(state)
    assert text.startswith("Command Execution Failed:\n")
    assert text.endswith("AttributeError: 'NoneType' object has no attribute 'name'\n")
    assert nothing_written(state)
