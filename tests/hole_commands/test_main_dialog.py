"""The main command's dialog: its inputs in each document unit, what it
leaves in cam_core for the run, and what its check boxes show and hide."""

import os
import types

import iso_threads
import pytest
import un_threads
from adsk._ui import StringValueCommandInput
from testkit import host, libraries, user

from hole_commands_helpers import COMMAND_ID_DRILL, input_ids

NO_PRESETS = "CRITICAL: Failed to load 'materials' or Material DB is empty."
NO_LIBRARIES = ("CRITICAL: No Local Tool Libraries (.json) found.\nPlease check your library path:\n"
                "...\\Autodesk\\CAM360\\libraries\\Local")


def dialog_layout(size_unit, tapping_label, bore_min_text):
    """(id, kind, label, shown, initial text) of each input, in order."""
    return [
        ("logoImage", "ImageCommandInput", "", True, None),
        ("materialPreset", "DropDownCommandInput", "Material Preset", True, None),
        ("toolLibrary", "DropDownCommandInput", "Tool Library", True, None),
        ("createNormalDrillingOps", "BoolValueCommandInput", "Drilling", True, None),
        ("createThreadCuttingOps", "BoolValueCommandInput", "Thread Cutting", True, None),
        ("minThreadCut", "DropDownCommandInput", "Min Thread Cut Size", False, None),
        ("maxThreadCut", "DropDownCommandInput", "Max Thread Cut Size", False, None),
        ("createTappingOps", "BoolValueCommandInput", tapping_label, True, None),
        ("createBoreMillingOps", "BoolValueCommandInput", "Bore Milling", True, None),
        ("boreMinDiaInput", "StringValueCommandInput", f"Min Bore Hole Dia ({size_unit})", False, bore_min_text),
        ("boreMaxDiaInput", "StringValueCommandInput", f"Max Bore Hole Dia ({size_unit}, blank=no limit)",
         False, ""),
        ("createChamferOps", "BoolValueCommandInput", "Chamfer 45° (G82)", True, None),
        ("chamferSpotDrillDia", "StringValueCommandInput", f"Chamfer Tool Dia ({size_unit})", False, ""),
    ]


def layout_of(command):
    return [(i.id, type(i).__name__, i.name, i.isVisible,
             i.value if isinstance(i, StringValueCommandInput) else None)
            for i in (placed.input for placed in user.walk_inputs(command))]


UNIT_CASES = [
    ("mm", "mm", "Tapping (H6)", "15.0"),
    ("in", "in", "Tapping (2B)", "0.591"),
    ("cm", "mm", "Tapping (H6)", "15.0"),
]


@pytest.mark.parametrize("units, size_unit, tapping_label, bore_min_text", UNIT_CASES)
def test_the_dialog_in_each_document_unit(start, cam_core, library, units, size_unit, tapping_label,
                                          bore_min_text):
    state = start(units)
    command = user.click_command(COMMAND_ID_DRILL)

    assert layout_of(command) == dialog_layout(size_unit, tapping_label, bore_min_text)
    image = command.commandInputs.itemById("logoImage")
    assert image.imageFile == os.path.join(cam_core.RESOURCES_DIR, "icon.png")
    check_boxes = [i for i in (p.input for p in user.walk_inputs(command)) if i.id.startswith("create")]
    assert {(i.isCheckBox, i.resourceFolder, i.value) for i in check_boxes} == {(True, "", False)}
    assert (command.okButtonText, command.cancelButtonText) == ("OK", "Cancel")
    assert state.ui.messages == []


@pytest.mark.parametrize("units, size_unit, tapping_label, bore_min_text", UNIT_CASES)
def test_the_dialog_leaves_its_inputs_and_unit_for_the_run(start, cam_core, library, units, size_unit,
                                                           tapping_label, bore_min_text):
    start(units)
    inputs = user.click_command(COMMAND_ID_DRILL).commandInputs

    left = cam_core._commandInputs
    assert list(left) == ["_display_units", "materialPreset", "toolLibrary", "minThreadCut", "maxThreadCut",
                          "_tapping_label", "boreMinDiaInput", "boreMaxDiaInput", "chamferSpotDrillDia"]
    assert (left["_display_units"], left["_tapping_label"]) == (units, tapping_label)
    for key in list(left)[1:]:
        if not key.startswith("_"):
            assert left[key] == inputs.itemById(key)
    assert cam_core._tool_lib_paths == {"Shop/Drills.json": "Shop/Drills.json"}


def test_drop_downs_are_text_lists(start, library):
    import adsk.core

    start()
    inputs = user.click_command(COMMAND_ID_DRILL).commandInputs
    styles = {inputs.itemById(i).dropDownStyle for i in ("materialPreset", "toolLibrary", "minThreadCut",
                                                          "maxThreadCut")}
    assert styles == {adsk.core.DropDownStyles.TextListDropDownStyle}


def items_of(added, drop_down):
    return [(name, selected) for owner, name, selected in added if owner == drop_down]


def test_presets_are_listed_in_code_point_order_with_the_default_selected(start, materials, library,
                                                                           added_items):
    start()
    command = user.click_command(COMMAND_ID_DRILL)

    presets = items_of(added_items, "materialPreset")
    names = [name for name, _ in presets]
    assert names == sorted(materials._DEFAULT_MATERIAL_DB)
    assert [name for name, selected in presets if selected] == ["AL6061 (Al-Mg-Si)"]
    assert command.commandInputs.itemById("materialPreset").selectedItem.name == "AL6061 (Al-Mg-Si)"


def test_without_the_default_preset_the_first_in_code_point_order_is_selected(start, materials, library,
                                                                              added_items, monkeypatch):
    built_in = materials._DEFAULT_MATERIAL_DB
    some = {name: built_in["AL6061 (Al-Mg-Si)"] for name in ("steel", "Zinc", "brass", "Acetal")}
    monkeypatch.setattr(materials, "_DEFAULT_MATERIAL_DB", some)
    start()
    command = user.click_command(COMMAND_ID_DRILL)

    assert items_of(added_items, "materialPreset") == [
        ("Acetal", False), ("Zinc", False), ("brass", False), ("steel", False)]
    assert command.commandInputs.itemById("materialPreset").selectedItem.name == "Acetal"


def test_libraries_are_listed_in_code_point_order_with_the_first_selected(start, cam_core, appdata,
                                                                          added_items):
    for path in ("zeta.json", "Shop/Drills.json", "Alpha.json", "Shop/Old/mills.json"):
        libraries.write_library(appdata, path, [libraries.drill(5.0)])
    start()
    command = user.click_command(COMMAND_ID_DRILL)

    assert items_of(added_items, "toolLibrary") == [
        ("Alpha.json", False), ("Shop/Drills.json", False), ("Shop/Old/mills.json", False),
        ("zeta.json", False)]
    assert command.commandInputs.itemById("toolLibrary").selectedItem.name == "Alpha.json"
    assert sorted(cam_core._tool_lib_paths.items()) == [
        ("Alpha.json", "Alpha.json"), ("Shop/Drills.json", "Shop/Drills.json"),
        ("Shop/Old/mills.json", "Shop/Old/mills.json"), ("zeta.json", "zeta.json")]


@pytest.mark.parametrize("units, table, selected, first, last", [
    ("mm", iso_threads.ISO_THREAD_RANGES, "M12x0.5",
     ["M0.25x0.075", "M0.3x0.08", "M0.3x0.09", "M0.35x0.09"], "M1060x8"),
    ("cm", iso_threads.ISO_THREAD_RANGES, "M12x0.5",
     ["M0.25x0.075", "M0.3x0.08", "M0.3x0.09", "M0.35x0.09"], "M1060x8"),
    ("in", un_threads.UN_THREAD_RANGES, "1/2-12 UNS", None, "4-8 UN"),
])
def test_thread_sizes_run_from_the_smallest_major_diameter(start, library, added_items, units, table,
                                                           selected, first, last):
    start(units)
    command = user.click_command(COMMAND_ID_DRILL)

    smallest = items_of(added_items, "minThreadCut")
    by_diameter = sorted(table, key=lambda designation: table[designation][3])
    assert [name for name, _ in smallest] == by_diameter
    # Only the first size naming the default key ("M12", "1/2") is selected,
    # never the M125 or 3 1/2 rows that follow it.
    assert [name for name, is_selected in smallest if is_selected] == [selected]
    assert command.commandInputs.itemById("minThreadCut").selectedItem.name == selected
    if first is not None:
        assert by_diameter[:4] == first
    largest = items_of(added_items, "maxThreadCut")
    assert largest == [(name, False) for name in by_diameter]
    assert command.commandInputs.itemById("maxThreadCut").selectedItem.name == last == by_diameter[-1]


def test_equal_major_diameters_keep_the_tables_order(start, library, added_items):
    start("in")
    user.click_command(COMMAND_ID_DRILL)

    four_inch = [name for name, _ in items_of(added_items, "maxThreadCut")][-4:]
    assert four_inch == ["4-16 UN", "4-4 UNC", "4-6 UN", "4-8 UN"]


@pytest.mark.parametrize("check_box, dependents", [
    ("createBoreMillingOps", ["boreMinDiaInput", "boreMaxDiaInput"]),
    ("createChamferOps", ["chamferSpotDrillDia"]),
    ("createThreadCuttingOps", ["minThreadCut", "maxThreadCut"]),
])
def test_a_check_box_shows_and_hides_its_inputs_only(start, library, check_box, dependents):
    state = start()
    command = user.click_command(COMMAND_ID_DRILL)
    inputs = command.commandInputs
    shown_before = {placed.input.id: placed.input.isVisible for placed in user.walk_inputs(command)}
    texts_before = {i: inputs.itemById(i).value for i in ("boreMinDiaInput", "boreMaxDiaInput")}

    user.click_button(command, check_box)
    shown = {placed.input.id: placed.input.isVisible for placed in user.walk_inputs(command)}
    assert shown == {**shown_before, **{i: True for i in dependents}}

    inputs.itemById(check_box).value = False
    user.fire_input_changed(command, check_box)
    assert {placed.input.id: placed.input.isVisible for placed in user.walk_inputs(command)} == shown_before
    assert {i: inputs.itemById(i).value for i in texts_before} == texts_before
    assert state.ui.messages == []


def test_other_inputs_change_nothing_in_the_dialog(start, library):
    state = start()
    command = user.click_command(COMMAND_ID_DRILL)
    shown_before = [(placed.input.id, placed.input.isVisible) for placed in user.walk_inputs(command)]

    for check_box in ("createNormalDrillingOps", "createTappingOps"):
        user.click_button(command, check_box)
    user.select_item(command, "materialPreset", "AL6061 (Al-Mg-Si)")
    command.commandInputs.itemById("boreMinDiaInput").value = "not a number"
    user.fire_input_changed(command, "boreMinDiaInput")

    assert [(placed.input.id, placed.input.isVisible) for placed in user.walk_inputs(command)] == shown_before
    assert state.ui.messages == []


def test_a_dependent_input_that_is_gone_is_skipped(start, library):
    state = start()
    command = user.click_command(COMMAND_ID_DRILL)
    command.commandInputs.itemById("boreMinDiaInput").deleteMe()

    user.click_button(command, "createBoreMillingOps")

    assert command.commandInputs.itemById("boreMaxDiaInput").isVisible is True
    assert state.ui.messages == []


def test_the_3_plus_2_axis_mode_is_offered_only_with_its_module(start, hole_commands, library, monkeypatch):
    start()
    assert input_ids(user.click_command(COMMAND_ID_DRILL))[-1] == "chamferSpotDrillDia"

    monkeypatch.setattr(hole_commands, "hole_3x2", types.ModuleType("axis_split"))
    command = user.click_command(COMMAND_ID_DRILL)
    assert input_ids(command)[-2:] == ["chamferSpotDrillDia", "enable3plus2"]
    three_plus_two = command.commandInputs.itemById("enable3plus2")
    assert (three_plus_two.name, three_plus_two.isCheckBox, three_plus_two.value) == (
        "3+2 Axis (All Directions)", True, False)


def test_without_material_presets_the_dialog_stops_after_its_image(start, cam_core, materials, library,
                                                                   monkeypatch):
    monkeypatch.setattr(materials, "_DEFAULT_MATERIAL_DB", {})
    state = start()
    cam_core._tool_lib_paths = earlier_libraries = {"kept.json": "kept.json"}
    command = user.click_command(COMMAND_ID_DRILL)

    assert [m.text for m in state.ui.messages] == [NO_PRESETS]
    assert input_ids(command) == ["logoImage"]
    assert (command.cancelButtonText, command.okButtonText) == ("Close", "OK")
    assert cam_core._commandInputs == {"_display_units": "mm"}
    assert cam_core._tool_lib_paths is earlier_libraries


def test_without_a_local_library_the_dialog_stops_after_the_presets(start, cam_core, appdata):
    state = start()
    command = user.click_command(COMMAND_ID_DRILL)

    library_folder = os.path.join(str(appdata), "Autodesk", "CAM360", "libraries", "Local")
    assert [m.text for m in state.ui.messages] == [
        "Error: Library path does not exist:\n" + library_folder, NO_LIBRARIES]
    assert input_ids(command) == ["logoImage", "materialPreset"]
    assert command.cancelButtonText == "Close"
    assert list(cam_core._commandInputs) == ["_display_units", "materialPreset"]
    assert cam_core._tool_lib_paths == {}


def test_an_empty_library_folder_stops_the_dialog_with_one_message(start, cam_core, appdata):
    os.makedirs(os.path.join(str(appdata), "Autodesk", "CAM360", "libraries", "Local"))
    state = start()
    user.click_command(COMMAND_ID_DRILL)

    assert [m.text for m in state.ui.messages] == [NO_LIBRARIES]


def test_each_dialog_replaces_what_the_one_before_left(start, cam_core, library):
    start()
    first = user.click_command(COMMAND_ID_DRILL)
    first_left, first_libraries = cam_core._commandInputs, cam_core._tool_lib_paths

    second = user.click_command(COMMAND_ID_DRILL)

    assert cam_core._commandInputs is not first_left
    assert cam_core._tool_lib_paths is not first_libraries
    assert cam_core._commandInputs["toolLibrary"] == second.commandInputs.itemById("toolLibrary")
    assert len(first_left) == 9
    assert first_left["toolLibrary"] == first.commandInputs.itemById("toolLibrary")


def test_a_failing_build_step_is_reported_and_the_inputs_before_it_stay(start, library):
    from adsk._ui import CommandInputs

    state = start()
    host.fail(CommandInputs, "addStringValueInput")
    command = user.click_command(COMMAND_ID_DRILL)

    [message] = state.ui.messages
    assert message.text.startswith("Command Created Failed:\nTraceback (most recent call last):\n")
    assert message.text.endswith("HostError: injected fault in addStringValueInput\n")
    assert input_ids(command)[-1] == "createBoreMillingOps"


def test_a_failing_input_change_is_reported(start, library):
    from adsk._ui import CommandInputs

    state = start()
    command = user.click_command(COMMAND_ID_DRILL)
    host.fail(CommandInputs, "itemById")

    user.click_button(command, "createChamferOps")

    [message] = state.ui.messages
    assert message.text.startswith("Input Changed Failed:\nTraceback (most recent call last):\n")
    assert message.text.endswith("HostError: injected fault in itemById\n")
