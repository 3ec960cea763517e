"""The "Machine Settings" dialog opened by the scripted user: its inputs in
each document unit, Add and Remove Row, the refusals on OK and the save."""

import json

import pytest

import machine_limits
from adsk._ui import StringValueCommandInput, TableCommandInput
from testkit import host, user

from addin_commands import COMMAND_ID_SETTINGS, item, messages
from exact_records import same_record
from machine_settings_files import write_settings
from machine_settings_records import DEFAULTS, defaults_with

MM_ROWS = [["0.0", "5.0", "1.5"], ["5.01", "12.0", "3.0"], ["12.01", "999.0", "5.0"]]
INCH_ROWS = [["0.0", "0.1969", "0.0591"], ["0.1972", "0.4724", "0.1181"], ["0.4728", "39.3307", "0.1969"]]


def open_settings():
    return user.click_command(COMMAND_ID_SETTINGS)


def rows(command):
    """The tier texts, row by row as the table shows them."""
    table = item(command, "peckTable")
    return [[table.getInputAtPosition(row, column).value for column in range(3)]
            for row in range(1, table.rowCount)]


def set_row(command, index, texts):
    for prefix, text in zip(("peckMin_", "peckMax_", "peckVal_"), texts):
        if text is not None:
            item(command, f"{prefix}{index}").value = text


def saved(settings_file):
    return json.loads(settings_file.read_text())


# -- the dialog as it opens --------------------------------------------------------

def test_the_millimetre_dialog_with_the_default_settings(start):
    start("mm")
    command = open_settings()

    placed = [(p.input.id, p.container.id if p.container else None, p.row, p.column)
              for p in user.walk_inputs(command)]
    assert placed == [
        ("heightsGroup", None, None, None), ("clearanceHeight", "heightsGroup", None, None),
        ("retractHeight", "heightsGroup", None, None),
        ("limitsGroup", None, None, None), ("maxSpindle", "limitsGroup", None, None),
        ("maxFeed", "limitsGroup", None, None),
        ("peckGroup", None, None, None), ("peckTable", "peckGroup", None, None),
        ("peckHdr0", "peckTable", 0, 0), ("peckHdr1", "peckTable", 0, 1), ("peckHdr2", "peckTable", 0, 2),
        ("peckMin_0", "peckTable", 1, 0), ("peckMax_0", "peckTable", 1, 1), ("peckVal_0", "peckTable", 1, 2),
        ("peckMin_1", "peckTable", 2, 0), ("peckMax_1", "peckTable", 2, 1), ("peckVal_1", "peckTable", 2, 2),
        ("peckMin_2", "peckTable", 3, 0), ("peckMax_2", "peckTable", 3, 1), ("peckVal_2", "peckTable", 3, 2),
        ("peckAddRowBtn", "peckGroup", None, None), ("peckRemoveRowBtn", "peckGroup", None, None),
        ("infoText", None, None, None),
    ]
    assert [item(command, g).name for g in ("heightsGroup", "limitsGroup", "peckGroup")] == [
        "Heights", "Machine Limits", "Peck Depth Tiers"]
    assert all(item(command, g).isExpanded for g in ("heightsGroup", "limitsGroup", "peckGroup"))
    clearance, retract = item(command, "clearanceHeight"), item(command, "retractHeight")
    assert (clearance.name, clearance.unitType, clearance.value) == ("Clearance Height (mm)", "mm", 5.0)
    assert (retract.name, retract.unitType, retract.value) == ("Retract Height (mm)", "mm", 1.0)
    spindle, feed = item(command, "maxSpindle"), item(command, "maxFeed")
    assert (spindle.name, spindle.minimumValue, spindle.maximumValue, spindle.spinStep, spindle.value) == (
        "Max Spindle Speed (RPM)", 1000, 120000, 500, 12000)
    assert (feed.name, feed.minimumValue, feed.maximumValue, feed.spinStep, feed.value) == (
        "Max Feed Rate (mm/min)", 100, 60000, 100, 5000)
    table = item(command, "peckTable")
    assert (table.name, table.numberOfColumns, table.columnRatio) == ("Peck Depth Tiers", 3, "1:1:1")
    assert (table.maximumVisibleRows, table.minimumVisibleRows) == (8, 3)
    assert [(item(command, f"peckHdr{c}").text, item(command, f"peckHdr{c}").numRows,
             item(command, f"peckHdr{c}").isReadOnly) for c in range(3)] == [
        ("<b>Min Drill (mm)</b>", 1, True), ("<b>Max Drill (mm)</b>", 1, True), ("<b>Peck (mm)</b>", 1, True)]
    assert rows(command) == MM_ROWS
    assert all(item(command, f"{p}{i}").name == "" for p in ("peckMin_", "peckMax_", "peckVal_") for i in range(3))
    for id, label in (("peckAddRowBtn", "+ Add Row"), ("peckRemoveRowBtn", "- Remove Row")):
        button = item(command, id)
        assert (button.name, button.isCheckBox, button.resourceFolder, button.value) == (label, False, "", False)
    info = item(command, "infoText")
    assert (info.name, info.text, info.numRows, info.isReadOnly) == (
        "", "<b>Note:</b><br>These settings will be applied to all CAM operations.<br>"
            "Heights are measured from Stock Top.", 3, True)
    assert machine_limits._settings_state == {"peck_row_count": 3}
    assert command.okButtonText == "Save Settings"


def test_the_inch_dialog_shows_inches_except_for_the_heights_held_in_centimetres(start):
    start("in")
    command = open_settings()
    clearance = item(command, "clearanceHeight")
    assert (clearance.name, clearance.unitType, clearance.value) == ("Clearance Height (in)", "in", 5.0)
    feed = item(command, "maxFeed")
    assert (feed.name, feed.minimumValue, feed.maximumValue, feed.spinStep, feed.value) == (
        "Max Feed Rate (in/min)", 4, 2400, 4, 197)
    assert rows(command) == INCH_ROWS
    assert item(command, "peckHdr2").text == "<b>Peck (in)</b>"


@pytest.mark.parametrize("stored_feed, shown_feed", [
    (63.5, 2),     # 2.5 in/min exactly: the half goes to the even number
    (12.7, 0),     # 0.5 in/min exactly, passed on below the spinner's minimum
    (38.1, 2),     # 1.5000000000000002: just above the half
    (5000, 197),
])
def test_an_inch_document_rounds_the_stored_feed_halves_to_even(start, settings_file, stored_feed, shown_feed):
    write_settings(settings_file, json.dumps({"max_feed_mmpm": stored_feed}))
    start("in")
    assert item(open_settings(), "maxFeed").value == shown_feed


def test_a_centimetre_document_shows_its_heights_in_cm_and_the_rest_in_mm(start, settings_file):
    state = start("cm")
    command = open_settings()
    clearance = item(command, "clearanceHeight")
    assert (clearance.name, clearance.unitType) == ("Clearance Height (cm)", "cm")
    assert item(command, "maxFeed").name == "Max Feed Rate (mm/min)"
    assert item(command, "peckHdr0").text == "<b>Min Drill (mm)</b>"
    assert rows(command) == MM_ROWS
    user.press_ok(command)
    assert messages(state)[0][0].startswith("Settings saved successfully!\n\nClearance: 50.000 mm\n")


def test_a_settings_value_of_the_wrong_type_fails_the_dialog(start, settings_file):
    write_settings(settings_file, '{"clearance_height_mm": "fifty"}')
    state = start()
    command = open_settings()
    assert item(command, "clearanceHeight") is None
    [(text, title)] = messages(state)
    assert text.startswith("Command Created Failed:\n") and "TypeError" in text


# -- a dialog that could not show the file -----------------------------------------

def not_shown(settings_file):
    return ("The settings file could not be shown, so nothing was saved.\n\n"
            f"Correct or remove the file, then open the dialog again:\n{settings_file}", "Save Error")


TIER = {"min_dia_mm": 0.0, "max_dia_mm": 5.0, "peck_mm": 1.5}


@pytest.mark.parametrize("members", [
    {"peck_depth_tiers": [{**TIER, "peck_mm": "1.0"}]},
    {"peck_depth_tiers": [TIER, {"min_dia_mm": 5.01, "max_dia_mm": 12.0, "peck_mm": None}, TIER]},
    {"peck_depth_tiers": [TIER, TIER, {"min_dia_mm": 12.01, "peck_mm": 5.0}]},
    {"peck_depth_tiers": [{**TIER, "min_dia_mm": "0"}]},
    {"peck_depth_tiers": 5},
    {"clearance_height_mm": "fifty"},
    {"max_feed_mmpm": None},
], ids=["peck as text", "second peck null", "third without maximum", "first minimum as text", "tiers not a list",
        "height as text", "feed null"])
@pytest.mark.parametrize("units", ["mm", "in"])
def test_ok_in_a_dialog_that_could_not_show_the_file_saves_nothing(start, settings_file, members, units):
    state = start(units)
    user.press_ok(open_settings())   # an earlier opening, with its three rows
    write_settings(settings_file, json.dumps(defaults_with(members)))
    before = settings_file.read_bytes()
    state.ui.messages.clear()
    command = open_settings()
    assert machine_limits._settings_state == {"peck_row_count": 0}
    assert machine_limits.handle_execute(command.commandInputs, state.ui) is False
    [(created, _), refusal] = messages(state)
    assert created.startswith("Command Created Failed:\n")
    assert refusal == not_shown(settings_file)
    assert settings_file.read_bytes() == before


def test_a_dialog_built_whole_after_a_failed_one_saves_again(start, settings_file):
    write_settings(settings_file, json.dumps(defaults_with({"peck_depth_tiers": [{**TIER, "peck_mm": None}]})))
    state = start()
    open_settings()
    write_settings(settings_file, json.dumps(defaults_with({"peck_depth_tiers": [TIER]})))
    state.ui.messages.clear()
    user.press_ok(open_settings())
    assert [title for _, title in messages(state)] == ["Settings Saved"]
    assert saved(settings_file)["peck_depth_tiers"] == [TIER]


# -- OK without changes ------------------------------------------------------------

def test_ok_in_a_millimetre_document_rewrites_the_defaults(start, settings_file):
    state = start("mm")
    command = open_settings()
    user.press_ok(command)
    assert messages(state) == [(
        "Settings saved successfully!\n\nClearance: 50.000 mm\nRetract: 10.000 mm\n"
        "Max Spindle: 12000 RPM\nMax Feed: 5000 mm/min", "Settings Saved")]
    assert same_record(saved(settings_file), DEFAULTS)


def test_ok_in_an_inch_document_keeps_the_stored_millimetres(start, settings_file):
    state = start("in")
    user.press_ok(open_settings())
    assert messages(state) == [(
        "Settings saved successfully!\n\nClearance: 1.969 in\nRetract: 0.394 in\n"
        "Max Spindle: 12000 RPM\nMax Feed: 197 in/min", "Settings Saved")]
    assert same_record(saved(settings_file), DEFAULTS)


def test_spindle_and_feed_are_saved_as_the_spinners_hold_them(start, settings_file):
    start()
    command = open_settings()
    item(command, "maxSpindle").value = 500
    item(command, "maxFeed").value = 70000
    user.press_ok(command)
    assert (saved(settings_file)["max_spindle_rpm"], saved(settings_file)["max_feed_mmpm"]) == (500, 70000)


# -- entries left as shown keep their stored values ---------------------------------

UNEVEN = {   # none of these comes back from its rounded inch text, nor the heights from tenths of a mm
    "clearance_height_mm": 12.3, "retract_height_mm": 0.9, "max_spindle_rpm": 9500, "max_feed_mmpm": 5003,
    "peck_depth_tiers": [
        {"min_dia_mm": 0.0, "max_dia_mm": 3.0, "peck_mm": 0.8},
        {"min_dia_mm": 3.01, "max_dia_mm": 12.0, "peck_mm": 2.54},
        {"min_dia_mm": 12.01, "max_dia_mm": 1000.0, "peck_mm": 0.03},
    ],
}


@pytest.mark.parametrize("units", ["mm", "in", "cm"])
@pytest.mark.parametrize("record", [DEFAULTS, UNEVEN], ids=["defaults", "uneven values"])
def test_an_unchanged_ok_leaves_the_file_byte_for_byte(start, settings_file, units, record):
    start()
    assert machine_limits.save_settings(record)[0]
    before = settings_file.read_bytes()
    host.install(units)
    user.start_addin()
    user.press_ok(open_settings())
    assert settings_file.read_bytes() == before


@pytest.mark.parametrize("drill_mm, peck_mm", [(5.0, 1.5), (5.01, 3.0), (12.0, 3.0), (12.01, 5.0), (999.0, 5.0)])
def test_after_an_unchanged_inch_ok_every_drill_keeps_its_tier(start, drill_mm, peck_mm):
    start("in")
    user.press_ok(open_settings())
    assert machine_limits.get_peck_depth_mm(drill_mm) == peck_mm


@pytest.mark.parametrize("edits, tiers", [
    ({"peckMax_1": "0.5"}, [(0.0, 5.0, 1.5), (5.01, 12.7, 3.0), (12.01, 999.0, 5.0)]),
    ({"peckVal_0": "0.06"}, [(0.0, 5.0, 1.524), (5.01, 12.0, 3.0), (12.01, 999.0, 5.0)]),
    ({"peckMin_2": "0.4724"}, [(0.0, 5.0, 1.5), (5.01, 12.0, 3.0), (11.999, 999.0, 5.0)]),
    ({"peckMax_0": " 0.1969"}, [(0.0, 5.0013, 1.5), (5.01, 12.0, 3.0), (12.01, 999.0, 5.0)]),
    ({"peckMax_0": "0.1969 ", "peckVal_2": "0.2"}, [(0.0, 5.0013, 1.5), (5.01, 12.0, 3.0), (12.01, 999.0, 5.08)]),
], ids=["a maximum", "a peck", "a minimum typed as another row's text", "blanks added", "two rows"])
def test_an_edited_tier_entry_is_converted_and_the_others_keep_theirs(start, settings_file, edits, tiers):
    start("in")
    command = open_settings()
    for id, text in edits.items():
        item(command, id).value = text
    user.press_ok(command)
    assert [(t["min_dia_mm"], t["max_dia_mm"], t["peck_mm"]) for t in saved(settings_file)["peck_depth_tiers"]] == tiers


def test_an_entry_typed_back_to_its_shown_text_keeps_its_stored_value(start, settings_file):
    start("in")
    command = open_settings()
    item(command, "peckMax_1").value = "0.5"
    item(command, "clearanceHeight").value = 6.0
    item(command, "maxFeed").value = 200
    item(command, "peckMax_1").value = "0.4724"
    item(command, "clearanceHeight").value = 5.0
    item(command, "maxFeed").value = 197
    user.press_ok(command)
    assert same_record(saved(settings_file), DEFAULTS)


@pytest.mark.parametrize("units, edits, members", [
    ("in", {"clearanceHeight": 5.08}, {"clearance_height_mm": 50.8, "retract_height_mm": 0.9, "max_feed_mmpm": 5003}),
    ("in", {"maxFeed": 200}, {"clearance_height_mm": 12.3, "retract_height_mm": 0.9, "max_feed_mmpm": 5080}),
    ("mm", {"retractHeight": 0.17}, {"clearance_height_mm": 12.3, "retract_height_mm": 1.7000000000000002,
                                     "max_feed_mmpm": 5003}),
    ("mm", {"maxFeed": 4000}, {"clearance_height_mm": 12.3, "retract_height_mm": 0.9, "max_feed_mmpm": 4000}),
], ids=["inch clearance", "inch feed", "mm retract", "mm feed"])
def test_an_edited_height_or_feed_is_converted_and_the_others_keep_theirs(start, settings_file, units, edits,
                                                                          members):
    start()
    assert machine_limits.save_settings(UNEVEN)[0]
    host.install(units)
    user.start_addin()
    command = open_settings()
    for id, value in edits.items():
        item(command, id).value = value
    user.press_ok(command)
    kept = saved(settings_file)
    assert {key: kept[key] for key in members} == members
    assert kept["peck_depth_tiers"] == UNEVEN["peck_depth_tiers"]


# A second tier whose inch texts are exactly those of a new row.
LIKE_A_NEW_ROW = [{"min_dia_mm": 0.0, "max_dia_mm": 5.0, "peck_mm": 1.5},
                  {"min_dia_mm": 0.0001, "max_dia_mm": 1000.0, "peck_mm": 2.0}]


@pytest.mark.parametrize("clicks, tiers", [
    ([], [(0.0, 5.0, 1.5), (0.0001, 1000.0, 2.0)]),
    (["remove"], [(0.0, 5.0, 1.5)]),
    (["remove", "add"], [(0.0, 5.0, 1.5), (0.0, 1000.0005, 1.999)]),
    (["add"], [(0.0, 5.0, 1.5), (0.0, 1000.0005, 1.999), (0.0001, 1000.0, 2.0)]),
    (["remove", "add", "remove", "add"], [(0.0, 5.0, 1.5), (0.0, 1000.0005, 1.999)]),
], ids=["no click", "remove", "remove then add", "add", "twice"])
def test_a_row_added_where_a_stored_tier_was_is_a_new_row(start, settings_file, clicks, tiers):
    write_settings(settings_file, json.dumps({"peck_depth_tiers": LIKE_A_NEW_ROW}))
    start("in")
    command = open_settings()
    assert rows(command) == [["0.0", "0.1969", "0.0591"], ["0.0", "39.3701", "0.0787"]]
    for click in clicks:
        user.click_button(command, {"add": "peckAddRowBtn", "remove": "peckRemoveRowBtn"}[click])
    user.press_ok(command)
    assert [(t["min_dia_mm"], t["max_dia_mm"], t["peck_mm"]) for t in saved(settings_file)["peck_depth_tiers"]] == tiers


def test_a_new_dialog_forgets_what_the_last_one_showed(start, settings_file):
    write_settings(settings_file, json.dumps({"peck_depth_tiers": LIKE_A_NEW_ROW}))
    start("in")
    open_settings()
    write_settings(settings_file, json.dumps({"peck_depth_tiers": LIKE_A_NEW_ROW[:1]}))
    command = open_settings()
    user.click_button(command, "peckAddRowBtn")
    user.press_ok(command)
    assert [t["max_dia_mm"] for t in saved(settings_file)["peck_depth_tiers"]] == [5.0, 1000.0005]


# -- rows ----------------------------------------------------------------------------

@pytest.mark.parametrize("units, texts, saved_tier", [
    ("mm", ["0.0", "999.0", "2.0"], {"min_dia_mm": 0.0, "max_dia_mm": 999.0, "peck_mm": 2.0}),
    ("in", ["0.0", "39.3701", "0.0787"], {"min_dia_mm": 0.0, "max_dia_mm": 1000.0005, "peck_mm": 1.999}),
])
def test_add_row_appends_a_row_in_the_documents_unit(start, settings_file, units, texts, saved_tier):
    start(units)
    command = open_settings()
    user.click_button(command, "peckAddRowBtn")
    assert rows(command)[-1] == texts
    assert [item(command, f"{p}3").value for p in ("peckMin_", "peckMax_", "peckVal_")] == texts
    assert machine_limits._settings_state["peck_row_count"] == 4
    user.press_ok(command)
    assert saved(settings_file)["peck_depth_tiers"][1] == saved_tier   # sorted by minimum, after (0, 5)


def test_remove_then_add_gives_the_new_row_the_removed_ids(start):
    start()
    command = open_settings()
    user.click_button(command, "peckRemoveRowBtn")
    assert item(command, "peckMin_2") is None
    assert rows(command) == MM_ROWS[:2]
    user.click_button(command, "peckAddRowBtn")
    assert item(command, "peckMin_2").value == "0.0"
    assert rows(command) == MM_ROWS[:2] + [["0.0", "999.0", "2.0"]]


@pytest.mark.parametrize("tiers", [[DEFAULTS["peck_depth_tiers"][0]], []], ids=["one tier", "no tier"])
def test_remove_row_keeps_the_last_tier_row(start, settings_file, tiers):
    write_settings(settings_file, json.dumps({"peck_depth_tiers": tiers}))
    state = start()
    command = open_settings()
    user.click_button(command, "peckRemoveRowBtn")
    assert messages(state) == [("Must have at least 1 tier.", "Validation")]
    assert len(rows(command)) == len(tiers)
    assert machine_limits._settings_state["peck_row_count"] == len(tiers)


def test_ok_with_no_tier_rows_saves_the_default_tiers(start, settings_file):
    write_settings(settings_file, '{"peck_depth_tiers": []}')
    start()
    user.press_ok(open_settings())
    assert same_record(saved(settings_file)["peck_depth_tiers"], DEFAULTS["peck_depth_tiers"])


def test_a_failing_add_row_is_dropped_and_leaves_the_count(start):
    state = start()
    command = open_settings()
    host.fail(TableCommandInput, "addCommandInput")
    user.click_button(command, "peckAddRowBtn")
    assert messages(state) == []
    assert machine_limits._settings_state["peck_row_count"] == 3


def test_tiers_are_saved_by_minimum_and_shown_so_next_time(start, settings_file):
    start()
    command = open_settings()
    set_row(command, 0, ["12.01", "999", "5"])
    set_row(command, 2, ["0", "5", "1.5"])
    user.press_ok(command)
    assert [t["min_dia_mm"] for t in saved(settings_file)["peck_depth_tiers"]] == [0.0, 5.01, 12.01]
    assert rows(open_settings()) == [["0.0", "5.0", "1.5"], MM_ROWS[1], ["12.01", "999.0", "5.0"]]


@pytest.mark.parametrize("entered, saved_tiers", [
    ([["0", "10", "2"], ["0", "6", "1"], ["4", "20", "3"]],
     [(0.0, 10.0, 2.0), (0.0, 6.0, 1.0), (4.0, 20.0, 3.0)]),
    ([["30", "40", "4"], ["0", "5", "1.5"], ["8", "12", "3"]],
     [(0.0, 5.0, 1.5), (8.0, 12.0, 3.0), (30.0, 40.0, 4.0)]),
], ids=["overlapping, equal minima in row order", "gapped"])
def test_overlapping_or_gapped_tiers_are_saved_as_entered(start, settings_file, entered, saved_tiers):
    state = start()
    command = open_settings()
    for index, texts in enumerate(entered):
        set_row(command, index, texts)
    user.press_ok(command)
    assert [title for _, title in messages(state)] == ["Settings Saved"]
    assert [(t["min_dia_mm"], t["max_dia_mm"], t["peck_mm"])
            for t in saved(settings_file)["peck_depth_tiers"]] == saved_tiers


@pytest.mark.parametrize("texts, expected", [
    (["1_0", " 20 ", "1e0"], {"min_dia_mm": 10.0, "max_dia_mm": 20.0, "peck_mm": 1.0}),
    (["+0", "1e308", "\t.5"], {"min_dia_mm": 0.0, "max_dia_mm": 1e308, "peck_mm": 0.5}),
], ids=["underscores and blanks", "sign, the largest decades, tab"])
def test_tier_texts_read_as_the_interpreter_reads_numbers(start, settings_file, texts, expected):
    start()
    command = open_settings()
    user.click_button(command, "peckRemoveRowBtn")
    user.click_button(command, "peckRemoveRowBtn")
    set_row(command, 0, texts)
    user.press_ok(command)
    assert saved(settings_file)["peck_depth_tiers"] == [expected]


# -- refusals on OK ------------------------------------------------------------------

@pytest.mark.parametrize("edit, text", [
    ({"rows": {1: [None, None, "0"]}}, "Peck value in row 2 must be positive."),
    ({"rows": {0: ["5", "5", None]}}, "Min must be less than Max in row 1."),
    ({"rows": {0: ["9", "3", "-1"]}}, "Peck value in row 1 must be positive."),
    ({"rows": {2: [None, "", None]}}, "Invalid number in Peck Depth row 3."),
    ({"rows": {2: ["twelve", None, None]}}, "Invalid number in Peck Depth row 3."),
    ({"rows": {0: [None, None, "nan"]}}, "Invalid number in Peck Depth row 1."),
    ({"rows": {0: ["NaN", None, None]}}, "Invalid number in Peck Depth row 1."),
    ({"rows": {1: [None, None, "0"], 2: [None, None, "x"]}}, "Peck value in row 2 must be positive."),
    ({"rows": {1: [None, None, "0"]}, "clearance": 0.0}, "Peck value in row 2 must be positive."),
    ({"clearance": 0.0}, "Clearance Height must be positive."),
    ({"clearance": -1.0, "retract": -1.0}, "Clearance Height must be positive."),
    ({"retract": 0.0}, "Retract Height must be positive."),
    ({"clearance": 1.0, "retract": 1.0}, "Retract Height should be less than Clearance Height."),
    ({"clearance": 1.0, "retract": 2.0}, "Retract Height should be less than Clearance Height."),
])
def test_a_refusal_shows_its_message_and_saves_nothing(start, settings_file, edit, text):
    write_settings(settings_file, json.dumps(DEFAULTS, indent=1))
    before = settings_file.read_bytes()
    state = start()
    command = open_settings()
    for index, texts in edit.get("rows", {}).items():
        set_row(command, index, texts)
    if "clearance" in edit:
        item(command, "clearanceHeight").value = edit["clearance"]
    if "retract" in edit:
        item(command, "retractHeight").value = edit["retract"]
    assert machine_limits.handle_execute(command.commandInputs, state.ui) is False
    assert messages(state) == [(text, "Validation Error")]
    assert settings_file.read_bytes() == before


# Not finite: typed as the interpreter spells infinity, too large for a
# double, or grown so on the way to millimetres; the value inputs evaluate
# expressions.
@pytest.mark.parametrize("units, edit, text", [
    ("mm", {"rows": {0: [None, "inf", None]}}, "Invalid number in Peck Depth row 1."),
    ("mm", {"rows": {1: ["-inf", None, None]}}, "Invalid number in Peck Depth row 2."),
    ("mm", {"rows": {2: [None, "Infinity", None]}}, "Invalid number in Peck Depth row 3."),
    ("mm", {"rows": {0: [None, None, "1e309"]}}, "Invalid number in Peck Depth row 1."),
    ("mm", {"rows": {0: [None, None, "-INFINITY"]}}, "Invalid number in Peck Depth row 1."),
    ("in", {"rows": {1: [None, "1e308", None]}}, "Invalid number in Peck Depth row 2."),
    ("mm", {"clearance": "1e309"}, "Clearance Height must be a finite number."),
    ("mm", {"clearance": "-1e309"}, "Clearance Height must be a finite number."),
    ("mm", {"clearance": "1e309 - 1e309"}, "Clearance Height must be a finite number."),
    ("cm", {"clearance": "1e308"}, "Clearance Height must be a finite number."),
    ("in", {"clearance": "1e308 * 10"}, "Clearance Height must be a finite number."),
    ("mm", {"retract": "1e309"}, "Retract Height must be a finite number."),
    ("mm", {"retract": "1e309 - 1e309"}, "Retract Height must be a finite number."),
    ("mm", {"rows": {0: [None, "inf", None]}, "clearance": "1e309"}, "Invalid number in Peck Depth row 1."),
], ids=["inf", "minus inf", "Infinity", "1e309", "capitals", "inch text infinite in mm", "clearance 1e309",
        "clearance minus 1e309", "clearance not a number", "cm clearance infinite in mm", "inch product",
        "retract 1e309", "retract not a number", "tiers first"])
def test_a_number_that_is_not_finite_is_refused_and_saves_nothing(start, settings_file, units, edit, text):
    write_settings(settings_file, json.dumps(DEFAULTS, indent=1))
    before = settings_file.read_bytes()
    state = start(units)
    command = open_settings()
    for index, texts in edit.get("rows", {}).items():
        set_row(command, index, texts)
    if "clearance" in edit:
        item(command, "clearanceHeight").expression = edit["clearance"]
    if "retract" in edit:
        item(command, "retractHeight").expression = edit["retract"]
    assert machine_limits.handle_execute(command.commandInputs, state.ui) is False
    assert messages(state) == [(text, "Validation Error")]
    assert settings_file.read_bytes() == before


@pytest.mark.parametrize("members, text", [
    ({"clearance_height_mm": float("inf")}, "Clearance Height must be a finite number."),
    ({"retract_height_mm": float("nan")}, "Retract Height must be a finite number."),
    ({"peck_depth_tiers": [{"min_dia_mm": 0.0, "max_dia_mm": float("inf"), "peck_mm": 1.5}]},
     "Invalid number in Peck Depth row 1."),
], ids=["clearance Infinity", "retract NaN", "tier maximum Infinity"])
@pytest.mark.parametrize("units", ["mm", "in"])
def test_a_stored_number_that_is_not_finite_is_not_saved_again(start, settings_file, members, text, units):
    write_settings(settings_file, json.dumps(defaults_with(members)))
    before = settings_file.read_bytes()
    state = start(units)
    user.press_ok(open_settings())
    assert messages(state) == [(text, "Validation Error")]
    assert settings_file.read_bytes() == before


def test_ok_without_the_value_inputs(start, settings_file):
    state = start()
    command = open_settings()
    item(command, "maxFeed").deleteMe()
    assert machine_limits.handle_execute(command.commandInputs, state.ui) is False
    assert messages(state) == [("Error: Could not find settings inputs.", "Save Error")]
    assert not settings_file.exists()


@pytest.mark.parametrize("units", ["mm", "in"])
@pytest.mark.parametrize("limit", ["maxSpindle", "maxFeed"])
def test_a_limit_without_a_number_saves_nothing(start, settings_file, units, limit):
    write_settings(settings_file, "{}")
    state = start(units)
    command = open_settings()
    host.answer(item(command, limit), "value", None)
    assert machine_limits.handle_execute(command.commandInputs, state.ui) is False
    [(text, title)] = messages(state)
    assert text.startswith("Failed to save settings:\n") and "TypeError" in text and title == ""
    assert settings_file.read_text() == "{}"


def test_a_failed_save_shows_the_stores_message_and_keeps_the_file(start, settings_file, monkeypatch):
    write_settings(settings_file, "{}")
    state = start()
    command = open_settings()
    monkeypatch.setattr(machine_limits, "save_settings", lambda settings: (False, "Failed to save settings: disk"))
    assert machine_limits.handle_execute(command.commandInputs, state.ui) is False
    assert messages(state) == [("Failed to save settings: disk", "Save Error")]
    assert settings_file.read_text() == "{}"


@pytest.mark.parametrize("with_ui", [True, False])
def test_any_other_failure_on_ok_is_reported_with_its_trace(start, settings_file, with_ui):
    state = start()
    command = open_settings()
    host.fail(StringValueCommandInput, "value")
    assert machine_limits.handle_execute(command.commandInputs, state.ui if with_ui else None) is False
    if with_ui:
        [(text, title)] = messages(state)
        assert text.startswith("Failed to save settings:\nTraceback (most recent call last):\n")
        assert text.endswith("adsk._host.HostError: injected fault in value\n")
        assert title == ""
    else:
        assert messages(state) == []
    assert not settings_file.exists()


# -- warnings while editing ----------------------------------------------------------

@pytest.mark.parametrize("id, typed, warning", [
    ("clearanceHeight", "0", "Clearance Height must be positive."),
    ("retractHeight", "-0.5 cm", "Retract Height must be positive."),
    ("clearanceHeight", "1 mm", None),
    ("clearanceHeight", "1e309", "Clearance Height must be a finite number."),
    ("retractHeight", "-1e309", "Retract Height must be a finite number."),
    ("retractHeight", "1e309 - 1e309", "Retract Height must be a finite number."),
])
def test_a_height_typed_not_positive_or_not_finite_is_warned_of_at_once_and_kept(start, id, typed, warning):
    state = start()
    command = open_settings()
    item(command, id).expression = typed
    user.fire_input_changed(command, id)
    assert messages(state) == ([(warning, "Validation Error")] if warning else [])
    assert item(command, id).expression == typed
