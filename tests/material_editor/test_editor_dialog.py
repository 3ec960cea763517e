"""The "Manage Materials" dialog opened by the scripted user: the preset
list, the form of a chosen preset, clear, delete and reset, and OK."""

import json

import pytest

import material_editor
import materials
from adsk.core import DialogResults, DropDownStyles, MessageBoxButtonTypes
from adsk._ui import StringValueCommandInput
from addin_commands import COMMAND_ID_MATERIAL, item, messages
from testkit import host, user

PROMPT = "--- Select Material to Edit ---"
AL6061 = "AL6061 (Al-Mg-Si)"
FORM = ["matName", "matSource", "matDrillVc", "matDrillFnTiers", "fnTiersHelp", "matTapVc", "matMillVc",
        "matMillFz"]
METRIC_HELP = ("<b>Feed Tiers Format: (Max_Dia:Feed)</b><br>Separate pairs with comma (,)<br><br>"
               "<b>Example:</b> <code>2:0.03, 6:0.08, 12:0.15</code><br>- Drills 0-2mm: 0.03 mm/rev<br>"
               "- Drills 2-6mm: 0.08 mm/rev<br>- Drills 6-12mm+: 0.15 mm/rev")
INCH_HELP = ("<b>Feed Tiers Format: (Max_Dia:Feed)</b><br>Separate pairs with comma (,)<br><br>"
             "<b>Example:</b> <code>0.08:0.001, 0.25:0.003, 0.5:0.006</code><br>- Drills 0-0.08in: 0.001 in/rev<br>"
             "- Drills 0.08-0.25in: 0.003 in/rev<br>- Drills 0.25-0.5in+: 0.006 in/rev")


def open_editor():
    return user.click_command(COMMAND_ID_MATERIAL)


def list_names(command):
    return [row.name for row in item(command, "materialList").listItems]


def form(command):
    """What the form shows: name (read-only?), source, the three speeds and
    the feed per tooth as the inputs' expressions, the tier text, delete
    enabled?"""
    name = item(command, "matName")
    return {"name": (name.value, name.isReadOnly), "source": item(command, "matSource").text,
            "drill": item(command, "matDrillVc").expression, "tiers": item(command, "matDrillFnTiers").value,
            "tap": item(command, "matTapVc").expression, "mill": item(command, "matMillVc").expression,
            "fz": item(command, "matMillFz").expression, "delete": item(command, "deleteBtn").isEnabled}


NEW_FORM = {"name": ("", False), "source": "Source: New Custom Material", "drill": "0 m/min",
            "tiers": "2:0.03, 4:0.06, 10:0.14", "tap": "0 m/min", "mill": "0 m/min", "fz": "0 mm",
            "delete": False}


def confirmation(name):
    return (f"Are you sure you want to delete '{name}'?\n\n(This only deletes your custom version. "
            "If it's a Default, it will reset.)", "Confirm Deletion")


def user_file(path):
    return json.loads(path.read_text()) if path.exists() else None


def preset(drill_vc=175.0, tiers=((2.0, 0.03),), tap_vc=25.0, mill_vc=300.0, fz=0.1):
    return {"Drilling": {"Vc": drill_vc, "fn_tiers": [list(t) for t in tiers]},
            "Tapping": {"Vc": tap_vc, "fn_is_pitch": True}, "Milling": {"Vc": mill_vc, "fz": fz}}


def type_into(command, name=None, tiers=None, **expressions):
    if name is not None:
        item(command, "matName").value = name
    if tiers is not None:
        item(command, "matDrillFnTiers").value = tiers
    for id, text in expressions.items():
        item(command, id).expression = text


# -- the dialog as it opens --------------------------------------------------------

def test_a_fresh_installation_lists_every_preset_by_code_point(start, user_presets):
    user_presets.write_text(json.dumps({"aluminium foam": preset(), "Zeta": preset()}))
    state = start()
    command = open_editor()
    names = list_names(command)
    assert names[:5] == [PROMPT, "17-4 PH", "40Cr (Chromium Steel Alloy)", "42CrMo4 (Chromoly Alloy Steel)", "ABS"]
    assert names[-3:] == ["SS400 (Low Carbon Steel)", "Zeta", "aluminium foam"]
    assert sorted(names[1:]) == names[1:] and len(names) == 31
    assert item(command, "materialList").selectedItem.name == PROMPT
    assert messages(state) == []


def test_the_inputs_in_order_with_their_labels_and_units(start):
    start()
    command = open_editor()
    placed = [(p.input.id, p.container.id if p.container else None) for p in user.walk_inputs(command)]
    assert placed == [("materialLogoImage", None), ("materialList", None), ("btnGroup", None),
                      ("newBtn", "btnGroup"), ("deleteBtn", "btnGroup"), ("formGroup", None)] + [
        (id, "formGroup") for id in FORM]
    labeled = ["materialList", "btnGroup", "newBtn", "deleteBtn", "formGroup"] + FORM
    labels = {id: item(command, id).name for id in labeled}
    assert labels == {
        "materialList": "Select Material", "btnGroup": "Actions", "newBtn": "Clear for New Material",
        "deleteBtn": "Delete/Reset Selected", "formGroup": "Material Editor", "matName": "Material Name",
        "matSource": "", "matDrillVc": "Drilling Vc (m/min)", "matDrillFnTiers": "Drilling Feed Tiers",
        "fnTiersHelp": "", "matTapVc": "Tapping Vc (m/min)", "matMillVc": "Milling Vc (m/min)",
        "matMillFz": "Milling Fz (mm/tooth)"}
    assert [item(command, id).unitType for id in ("matDrillVc", "matTapVc", "matMillVc", "matMillFz")] == [
        "m/min", "m/min", "m/min", "mm"]
    assert all(not item(command, id).isCheckBox for id in ("newBtn", "deleteBtn"))
    assert item(command, "materialList").dropDownStyle == DropDownStyles.TextListDropDownStyle
    help_box = item(command, "fnTiersHelp")
    assert (help_box.text, help_box.numRows, help_box.isReadOnly) == (METRIC_HELP, 8, True)
    assert (item(command, "matSource").numRows, item(command, "matSource").isReadOnly) == (1, True)
    assert item(command, "btnGroup").isExpanded and item(command, "formGroup").isExpanded
    assert form(command) == NEW_FORM
    assert command.okButtonText == "Save and Close"


def test_an_inch_document_labels_speeds_in_ft_min_and_converts_only_the_tier_text(start):
    start("in")
    command = open_editor()
    assert [item(command, id).name for id in ("matDrillVc", "matMillFz")] == [
        "Drilling Vc (ft/min)", "Milling Fz (in/tooth)"]
    assert [item(command, id).unitType for id in ("matTapVc", "matMillFz")] == ["ft/min", "in"]
    assert item(command, "fnTiersHelp").text == INCH_HELP
    assert item(command, "matDrillFnTiers").value == "0.08:0.001, 0.25:0.003, 0.5:0.006"


def test_without_materials_only_the_error_box_and_ok_saves_nothing(start, user_presets, monkeypatch):
    monkeypatch.setattr(material_editor, "MATERIALS_AVAILABLE", False)
    monkeypatch.setattr(material_editor, "materials_db", None)
    state = start()
    command = open_editor()
    assert [p.input.id for p in user.walk_inputs(command)] == ["materialLogoImage", "error"]
    box = item(command, "error")
    assert (box.name, box.text, box.numRows, box.isReadOnly) == ("", "Error: Could not load materials", 2, True)
    user.press_ok(command)
    assert messages(state) == [("Error: Could not find 'formGroup'.", "Save Error")]
    assert not user_presets.exists()


# -- choosing a preset -------------------------------------------------------------

def test_a_built_in_preset_fills_the_form_read_only(start):
    start()
    command = open_editor()
    user.select_item(command, "materialList", AL6061)
    assert form(command) == {
        "name": (AL6061, True), "source": "Source: Default (Read-Only)", "drill": "175 m/min",
        "tiers": "2:0.03, 4:0.07, 6:0.11, 10:0.16, 15:0.23, 20:0.27, 25:0.34, 30:0.4", "tap": "25 m/min",
        "mill": "300 m/min", "fz": "0.1 mm", "delete": False}


def test_an_inch_document_shows_the_stored_speeds_in_ft_min(start):
    state = start("in")
    command = open_editor()
    user.select_item(command, "materialList", AL6061)
    units = state.cam.unitsManager
    shown = {id: units.convert(item(command, id).value, "internalUnits", unit)
             for id, unit in (("matDrillVc", "m/min"), ("matMillFz", "mm"))}
    assert shown == {"matDrillVc": pytest.approx(175.0), "matMillFz": pytest.approx(0.1)}
    in_ft_min = units.convert(item(command, "matDrillVc").value, "internalUnits", "ft/min")
    assert in_ft_min == pytest.approx(574.147, abs=1e-3)
    assert item(command, "matDrillFnTiers").value.startswith("0.0787:0.00118, 0.1575:0.00276")


@pytest.mark.parametrize("in_file, source, read_only, delete", [
    ({AL6061: preset(mill_vc=250.0)}, "Source: User (Overriding Default)", True, True),
    ({"Mine": preset()}, "Source: User (Custom)", False, True),
], ids=["overriding", "user only"])
def test_a_user_preset_shows_its_source_and_may_be_deleted(start, user_presets, in_file, source, read_only, delete):
    user_presets.write_text(json.dumps(in_file))
    start()
    command = open_editor()
    [name] = in_file
    user.select_item(command, "materialList", name)
    shown = form(command)
    assert (shown["source"], shown["name"], shown["delete"]) == (source, (name, read_only), delete)


def test_a_preset_missing_sections_shows_zeros_and_no_tiers(start, user_presets):
    user_presets.write_text(json.dumps({"Sparse": {"Drilling": {"Vc": 90}}}))
    start()
    command = open_editor()
    user.select_item(command, "materialList", "Sparse")
    shown = form(command)
    assert (shown["drill"], shown["tiers"], shown["tap"], shown["fz"]) == ("90 m/min", "", "0 m/min", "0 mm")


def test_choosing_the_prompt_row_or_clearing_returns_to_a_new_preset(start):
    start()
    command = open_editor()
    user.select_item(command, "materialList", AL6061)
    user.select_item(command, "materialList", PROMPT)
    assert form(command) == NEW_FORM
    user.select_item(command, "materialList", AL6061)
    user.click_button(command, "newBtn")
    assert form(command) == NEW_FORM
    assert item(command, "materialList").selectedItem.name == PROMPT
    assert item(command, "newBtn").value is False


def not_shown(name):
    return (f"'{name}' could not be shown in the form, so nothing was saved.\n\n"
            "Correct that preset in the user preset file, or choose another material.", "Save Error")


@pytest.mark.parametrize("odd, fill_fails", [
    ({"Drilling": {"Vc": "fast"}}, True),
    ({"Milling": {"Vc": 300.0, "fz": "fine"}}, True),
    ({"Drilling": {"Vc": 90, "fn_tiers": [[2, 0.03]]}, "Tapping": [25]}, True),
    (5, True),
    ({}, False),
], ids=["first speed as text", "feed per tooth as text", "a section not a dictionary", "not a dictionary",
        "empty"])
@pytest.mark.parametrize("shown_before", [None, "Mine"], ids=["new-preset form", "another preset"])
@pytest.mark.parametrize("typed_name", [None, "Odd copy"], ids=["name as filled", "name typed"])
def test_ok_on_a_form_that_could_not_be_filled_saves_nothing(start, user_presets, odd, fill_fails, shown_before,
                                                            typed_name):
    user_presets.write_text(json.dumps({"Mine": preset(drill_vc=99.0), "Odd": odd}))
    before = user_presets.read_bytes()
    state = start()
    command = open_editor()
    if shown_before:
        user.select_item(command, "materialList", shown_before)
    user.select_item(command, "materialList", "Odd")
    type_into(command, name=typed_name)
    assert material_editor.handle_execute(command.commandInputs, state.ui) is False
    if fill_fails:
        [(failure, title), refusal] = messages(state)
        assert failure.startswith("Failed in populate_fields:\n") and title == ""
    else:
        [refusal] = messages(state)
    assert refusal == not_shown("Odd")
    assert user_presets.read_bytes() == before


@pytest.mark.parametrize("then", ["choose another", "clear", "prompt row"])
def test_a_form_filled_again_saves_again(start, user_presets, then):
    user_presets.write_text(json.dumps({"Mine": preset(drill_vc=99.0), "Odd": {"Drilling": {"Vc": "fast"}}}))
    state = start()
    command = open_editor()
    user.select_item(command, "materialList", "Odd")
    if then == "choose another":
        user.select_item(command, "materialList", "Mine")
    elif then == "clear":
        user.click_button(command, "newBtn")
    else:
        user.select_item(command, "materialList", PROMPT)
    type_into(command, name=None if then == "choose another" else "Fresh", matMillVc="123")
    state.ui.messages.clear()
    assert material_editor.handle_execute(command.commandInputs, state.ui) is True
    saved = user_file(user_presets)
    assert saved["Odd"] == {"Drilling": {"Vc": "fast"}}
    name = "Mine" if then == "choose another" else "Fresh"
    assert saved[name]["Milling"]["Vc"] == 123.0
    assert messages(state) == [(f"Material '{name}' has been saved successfully.", "Save Complete")]


# -- saving with OK ----------------------------------------------------------------

# None of these tiers comes back from its rounded inch text.
UNEVEN_TIERS = [(2.0, 0.03), (6.0, 0.09), (12.0, 0.15)]
UNEVEN_INCH_TEXT = "0.0787:0.00118, 0.2362:0.00354, 0.4724:0.00591"


@pytest.mark.parametrize("units", ["mm", "in", "cm"])
@pytest.mark.parametrize("tiers", [[(2.032, 0.0254), (12.7, 0.1524)], UNEVEN_TIERS, []],
                         ids=["even in inches", "uneven in inches", "no tiers"])
def test_an_unchanged_save_leaves_the_file_byte_for_byte(start, user_presets, units, tiers):
    start(units)
    in_file = {"Mine": preset(drill_vc=155.0, tiers=tiers, tap_vc=12.5, mill_vc=152.4, fz=0.07),
               "Other": preset()}
    assert materials.save_user_material_db(in_file)[0]
    before = user_presets.read_bytes()
    command = open_editor()
    user.select_item(command, "materialList", "Mine")
    user.press_ok(command)
    assert user_presets.read_bytes() == before


@pytest.mark.parametrize("units", ["in", "cm"])
def test_an_unchanged_built_in_is_saved_as_a_millimetre_document_saves_it(start, user_presets, units):
    for unit in ("mm", units):
        start(unit)
        command = open_editor()
        user.select_item(command, "materialList", AL6061)
        user.press_ok(command)
        saved = user_file(user_presets)[AL6061]["Drilling"]["fn_tiers"]
        user_presets.unlink()
        if unit == "mm":
            in_millimetres = saved
    assert saved == in_millimetres
    assert saved[0] == [2.0, 0.03]


@pytest.mark.parametrize("typed, tiers", [
    ("0.0787:0.002, 0.2362:0.00354, 0.4724:0.00591", [(2.0, 0.002 * 25.4), (6.0, 0.09), (12.0, 0.15)]),
    ("0.1:0.00118, 0.2362:0.00354, 0.4724:0.00591", [(0.1 * 25.4, 0.03), (6.0, 0.09), (12.0, 0.15)]),
    ("0.2362:0.00354, 0.4724:0.00591", [(6.0, 0.09), (12.0, 0.15)]),
    (" 0.4724 : 0.00591,0.0787:0.00118 ,0.2362:0.00354", UNEVEN_TIERS),
    (UNEVEN_INCH_TEXT + ", 1.0:0.008", UNEVEN_TIERS + [(25.4, 0.008 * 25.4)]),
    ("0.07870:0.00118, 0.2362:0.00354, 0.4724:0.00591", [(0.0787 * 25.4, 0.03), (6.0, 0.09), (12.0, 0.15)]),
], ids=["a feed", "a diameter", "a tier removed", "reordered, blanks around", "a tier added",
        "a diameter spelt otherwise"])
def test_an_edited_tier_text_converts_only_the_numbers_changed(start, user_presets, typed, tiers):
    start("in")
    assert materials.save_user_material_db({"Mine": preset(tiers=UNEVEN_TIERS)})[0]
    command = open_editor()
    user.select_item(command, "materialList", "Mine")
    assert form(command)["tiers"] == UNEVEN_INCH_TEXT
    type_into(command, tiers=typed)
    user.press_ok(command)
    assert user_file(user_presets)["Mine"]["Drilling"]["fn_tiers"] == [list(t) for t in tiers]


@pytest.mark.parametrize("stored, saved", [
    # 1.999 and 2.0 mm both show as 0.0787 in: which one a typed 0.0787 means cannot be told.
    ([(1.999, 0.03), (2.0, 0.04)], [(0.0787 * 25.4, 0.03), (0.0787 * 25.4, 0.04)]),
    ([(2.0, 0.03), (4.0, 0.03)], [(2.0, 0.03), (4.0, 0.03)]),
], ids=["two diameters shown alike", "one feed shown twice"])
def test_a_text_shown_for_two_stored_numbers_keeps_them_only_when_equal(start, user_presets, stored, saved):
    start("in")
    assert materials.save_user_material_db({"Mine": preset(tiers=stored)})[0]
    command = open_editor()
    user.select_item(command, "materialList", "Mine")
    user.press_ok(command)
    assert user_file(user_presets)["Mine"]["Drilling"]["fn_tiers"] == [list(t) for t in saved]


@pytest.mark.parametrize("after_choosing", ["clear", "prompt row"])
def test_a_cleared_form_keeps_no_stored_tiers(start, user_presets, after_choosing):
    start("in")
    assert materials.save_user_material_db({"Mine": preset(tiers=UNEVEN_TIERS)})[0]
    command = open_editor()
    user.select_item(command, "materialList", "Mine")
    if after_choosing == "clear":
        user.click_button(command, "newBtn")
    else:
        user.select_item(command, "materialList", PROMPT)
    type_into(command, name="Copy", tiers="0.0787:0.00118")
    user.press_ok(command)
    assert user_file(user_presets)["Copy"]["Drilling"]["fn_tiers"] == [[0.0787 * 25.4, 0.00118 * 25.4]]


@pytest.mark.parametrize("units, typed, stored", [
    ("mm", {"matDrillVc": "180", "matMillFz": "0.12"}, {"drill": 180.0, "fz": 0.12}),
    ("mm", {"matDrillVc": "3 m/s"}, {"drill": 180.0, "fz": 0.1}),
    ("in", {"matDrillVc": "500", "matMillFz": "0.004"}, {"drill": 152.4, "fz": 0.1016}),
    ("cm", {"matDrillVc": "180 m/min"}, {"drill": 180.0, "fz": 0.1}),
], ids=["mm", "another speed unit", "inch", "cm document"])
def test_typed_speeds_are_stored_in_m_min_and_mm_per_tooth(start, user_presets, units, typed, stored):
    state = start(units)
    command = open_editor()
    user.select_item(command, "materialList", AL6061)
    type_into(command, **typed)
    user.press_ok(command)
    saved = user_file(user_presets)[AL6061]
    assert (saved["Drilling"]["Vc"], saved["Milling"]["fz"]) == (stored["drill"], stored["fz"])
    assert (saved["Tapping"], saved["Milling"]["Vc"]) == ({"Vc": 25.0, "fn_is_pitch": True}, 300.0)
    assert messages(state) == [(f"Material '{AL6061}' has been saved successfully.", "Save Complete")]


@pytest.mark.parametrize("options, take_units_manager", [
    ({"document": False}, False),
    ({}, True),
], ids=["no document", "a product without units manager"])
def test_without_a_units_manager_the_form_still_shows_and_saves_stored_numbers(start, user_presets, options,
                                                                               take_units_manager):
    # The host's database units are fixed (cm/s, cm): no document is needed
    # to show a preset truly and to save it in m/min and mm.
    state = start(**options)
    if take_units_manager:
        host.change(state.cam, "unitsManager", None)
    command = open_editor()
    user.select_item(command, "materialList", AL6061)
    shown = form(command)
    assert (shown["drill"], shown["tap"], shown["mill"], shown["fz"]) == ("175 m/min", "25 m/min", "300 m/min",
                                                                          "0.1 mm")
    type_into(command, matDrillVc="180")
    user.press_ok(command)
    saved = user_file(user_presets)[AL6061]
    assert (saved["Drilling"]["Vc"], saved["Tapping"]["Vc"], saved["Milling"]) == (
        180.0, 25.0, {"Vc": 300.0, "fz": 0.1})
    assert messages(state) == [(f"Material '{AL6061}' has been saved successfully.", "Save Complete")]


def test_override_reset_and_the_built_in_again(start, user_presets):
    state = start()
    command = open_editor()
    user.select_item(command, "materialList", AL6061)
    type_into(command, matMillVc="320")
    assert material_editor.handle_execute(command.commandInputs, state.ui) is True
    assert list(user_file(user_presets)) == [AL6061]

    command = open_editor()
    user.select_item(command, "materialList", AL6061)
    assert (form(command)["source"], form(command)["mill"], form(command)["delete"]) == (
        "Source: User (Overriding Default)", "320 m/min", True)
    state.ui.messages.clear()
    user.click_button(command, "deleteBtn")
    assert messages(state) == [confirmation(AL6061), (f"'{AL6061}' has been deleted/reset.", "Success")]
    assert state.ui.messages[0].buttons == MessageBoxButtonTypes.YesNoButtonType
    assert user_file(user_presets) == {}
    assert form(command) == NEW_FORM and item(command, "deleteBtn").value is False
    assert item(command, "materialList").selectedItem.name == PROMPT
    user.select_item(command, "materialList", AL6061)
    assert (form(command)["source"], form(command)["mill"]) == ("Source: Default (Read-Only)", "300 m/min")


def test_deleting_a_user_only_preset_removes_it_from_the_list(start, user_presets):
    user_presets.write_text(json.dumps({"Mine": preset(), "Other": preset()}))
    start()
    command = open_editor()
    user.select_item(command, "materialList", "Mine")
    user.click_button(command, "deleteBtn")
    assert "Mine" not in list_names(command) and "Other" in list_names(command)
    assert list(user_file(user_presets)) == ["Other"]


def test_answering_no_leaves_the_file_and_the_form(start, user_presets):
    user_presets.write_text(json.dumps({"Mine": preset()}))
    before = user_presets.read_bytes()
    state = start()
    command = open_editor()
    user.select_item(command, "materialList", "Mine")
    shown = form(command)
    state.ui.answers.append(DialogResults.DialogNo)
    user.click_button(command, "deleteBtn")
    assert user_presets.read_bytes() == before
    assert form(command) == shown and len(state.ui.messages) == 1


@pytest.mark.parametrize("choose, in_file_when_deleting, shown", [
    (None, {}, []),
    ("Gone", {}, [confirmation("Gone"), ("Error: 'Gone' not found in user database.", "Error")]),
    (AL6061, {"Gone": preset()},
     [confirmation(AL6061), (f"Error: '{AL6061}' not found in user database.", "Error")]),
], ids=["prompt row", "deleted from the file meanwhile", "built-in without override"])
def test_delete_without_a_user_preset_to_delete(start, user_presets, choose, in_file_when_deleting, shown):
    user_presets.write_text(json.dumps({"Gone": preset()}))
    state = start()
    command = open_editor()
    if choose:
        user.select_item(command, "materialList", choose)
    user_presets.write_text(json.dumps(in_file_when_deleting))
    before = user_presets.read_bytes()
    user.click_button(command, "deleteBtn")
    assert messages(state) == shown
    assert user_presets.read_bytes() == before


def test_delete_with_nothing_selected(start):
    state = start()
    command = open_editor()
    for row in item(command, "materialList").listItems:
        row.isSelected = False
    user.click_button(command, "deleteBtn")
    assert messages(state) == [("Cannot delete. Nothing is selected.", "Delete Error")]


def test_a_failed_delete_leaves_the_file_and_the_dialog(start, user_presets, monkeypatch):
    user_presets.write_text(json.dumps({AL6061: preset(mill_vc=250.0)}))
    before = user_presets.read_bytes()
    state = start()
    command = open_editor()
    user.select_item(command, "materialList", AL6061)
    monkeypatch.setattr(materials, "save_user_material_db", lambda data: (False, "disk full"))
    user.click_button(command, "deleteBtn")
    assert messages(state)[-1] == ("Failed to save changes:\ndisk full", "Error")
    assert user_presets.read_bytes() == before
    # The form still tells the preset's source truly when chosen again.
    user.select_item(command, "materialList", AL6061)
    assert form(command)["source"] == "Source: User (Overriding Default)"


@pytest.mark.parametrize("name, tiers, message", [
    ("   ", "2:0.03", ("Material Name cannot be empty.", "Save Error")),
    ("New", "2:0.03, 4", ("Invalid 'Drilling Feed Tiers' format.\nInvalid format in segment: ' 4'. "
                           "Must be 'Dia:Feed'.\n\nExample: 2:0.03, 4:0.06, 10:0.14", "")),
    ("New", "nan:0.03", ("Invalid 'Drilling Feed Tiers' format.\n'nan' is not a number."
                         "\n\nExample: 2:0.03, 4:0.06, 10:0.14", "")),
    ("New", "2:0.03, 1e309:0.1", ("Invalid 'Drilling Feed Tiers' format.\n'1e309' is not a number."
                                  "\n\nExample: 2:0.03, 4:0.06, 10:0.14", "")),
], ids=["blank name", "malformed tiers", "not-a-number tier", "infinite tier"])
def test_a_refused_save_writes_nothing(start, user_presets, name, tiers, message):
    state = start()
    command = open_editor()
    type_into(command, name=name, tiers=tiers)
    assert material_editor.handle_execute(command.commandInputs, state.ui) is False
    assert messages(state) == [message]
    assert not user_presets.exists()


@pytest.mark.parametrize("units, tiers, stored", [
    ("mm", "", []),
    ("mm", "10:0.14, 2:0.03", [[2.0, 0.03], [10.0, 0.14]]),
    ("in", "0.08:0.001, 0.25:0.003, 0.5:0.006", [[2.032, 0.0254], [6.35, 0.0762], [12.7, 0.1524]]),
], ids=["empty", "sorted", "inch"])
def test_a_new_preset_is_saved_under_its_trimmed_name_last(start, user_presets, units, tiers, stored):
    user_presets.write_text(json.dumps({"Old": preset()}))
    start(units)
    command = open_editor()
    type_into(command, name="  New one ", tiers=tiers, matDrillVc="100", matTapVc="10", matMillVc="200")
    user.press_ok(command)
    saved = user_file(user_presets)
    assert list(saved) == ["Old", "New one"]
    assert saved["New one"]["Drilling"]["fn_tiers"] == stored
    assert saved["New one"]["Milling"]["fz"] == 0.0


# The value inputs evaluate expressions: a number too large for a double,
# or one that grows so in the input's database unit, is infinite.
@pytest.mark.parametrize("units, typed, text", [
    ("mm", {"matDrillVc": "1e309"}, "Drilling Vc must be a finite number."),
    ("mm", {"matTapVc": "-1e309"}, "Tapping Vc must be a finite number."),
    ("mm", {"matMillVc": "1e309 - 1e309"}, "Milling Vc must be a finite number."),
    ("mm", {"matMillFz": "1e309 mm"}, "Milling Fz must be a finite number."),
    ("in", {"matMillFz": "1e308"}, "Milling Fz must be a finite number."),
    ("in", {"matDrillVc": "1e308 * 1e308 ft/min"}, "Drilling Vc must be a finite number."),
    ("mm", {"matDrillVc": "1e309", "matMillFz": "1e309"}, "Drilling Vc must be a finite number."),
], ids=["drilling", "tapping negative", "milling not a number", "feed per tooth", "inch feed per tooth",
        "inch product", "first on the form wins"])
def test_a_speed_or_feed_that_is_not_finite_is_refused(start, user_presets, units, typed, text):
    state = start(units)
    command = open_editor()
    type_into(command, name="New", **typed)
    assert material_editor.handle_execute(command.commandInputs, state.ui) is False
    assert messages(state) == [(text, "Save Error")]
    assert not user_presets.exists()


@pytest.mark.parametrize("stored, message", [
    (preset(drill_vc=float("inf")), ("Drilling Vc must be a finite number.", "Save Error")),
    (preset(fz=float("nan")), ("Milling Fz must be a finite number.", "Save Error")),
    (preset(tiers=[(2.0, float("inf"))]), ("Invalid 'Drilling Feed Tiers' format.\n'inf' is not a number."
                                           "\n\nExample: 2:0.03, 4:0.06, 10:0.14", "")),
], ids=["speed Infinity", "feed per tooth NaN", "tier feed Infinity"])
def test_a_stored_number_that_is_not_finite_is_not_saved_again(start, user_presets, stored, message):
    assert materials.save_user_material_db({"Mine": stored})[0]
    before = user_presets.read_bytes()
    state = start()
    command = open_editor()
    user.select_item(command, "materialList", "Mine")
    user.press_ok(command)
    assert messages(state) == [message]
    assert user_presets.read_bytes() == before


def test_infinity_spelt_out_is_no_expression_of_the_host(start, user_presets):
    state = start()
    command = open_editor()
    type_into(command, name="New", matDrillVc="inf")
    user.press_ok(command)
    [(text, title)] = messages(state)
    assert text.startswith("Execute Failed:\n") and text.endswith("the expression 'inf' is not valid\n")
    assert not user_presets.exists()


def test_a_name_equal_to_a_built_in_is_saved_without_a_question(start, user_presets):
    state = start()
    command = open_editor()
    type_into(command, name="ABS")
    user.press_ok(command)
    assert list(user_file(user_presets)) == ["ABS"]
    assert len(state.ui.messages) == 1


def test_a_failed_save_shows_the_stores_message(start, user_presets, monkeypatch):
    state = start()
    command = open_editor()
    type_into(command, name="New")
    monkeypatch.setattr(materials, "save_user_material_db", lambda data: (False, "Permission denied"))
    assert material_editor.handle_execute(command.commandInputs, state.ui) is False
    assert messages(state) == [("Failed to save material:\nPermission denied", "Save Error")]
    assert not user_presets.exists()


@pytest.mark.parametrize("with_ui", [True, False])
def test_any_other_failure_on_ok(start, user_presets, with_ui):
    state = start()
    command = open_editor()
    host.fail(StringValueCommandInput, "value")
    assert material_editor.handle_execute(command.commandInputs, state.ui if with_ui else None) is False
    if with_ui:
        [(text, title)] = messages(state)
        assert text.startswith("Execute Failed:\nTraceback (most recent call last):\n") and title == ""
    else:
        assert messages(state) == []
    assert not user_presets.exists()


def test_a_failing_input_change_is_reported(start):
    state = start()
    command = open_editor()
    host.fail(type(item(command, "materialList")), "selectedItem")
    user.fire_input_changed(command, "materialList")
    [(text, title)] = messages(state)
    assert text.startswith("Input Changed Failed:\n") and text.endswith("injected fault in selectedItem\n")
