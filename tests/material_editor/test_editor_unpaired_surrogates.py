"""Texts the host's inputs hand over that hold an unpaired surrogate (no
UTF-8 carries one): a preset name saved, listed and deleted under it, and a
feed-tier text refused with its own message, the text shown as typed."""

import json

import pytest
from testkit import user

import material_editor
from addin_commands import COMMAND_ID_MATERIAL, item, messages

EXAMPLE = "\n\nExample: 2:0.03, 4:0.06, 10:0.14"

NAMES = [
    pytest.param("Steel \ud800", id="lone high surrogate"),
    pytest.param("\udcff", id="lone low surrogate"),
    pytest.param("\ude00 B \ud83d", id="both, out of order"),
    pytest.param("Steel {0} {}", id="braces"),
]


@pytest.mark.parametrize("name", NAMES)
def test_a_preset_name_round_trips_through_save_list_and_delete(start, user_presets, name):
    state = start()
    command = user.click_command(COMMAND_ID_MATERIAL)
    item(command, "matName").value = name
    user.press_ok(command)

    assert messages(state) == [(f"Material '{name}' has been saved successfully.", "Save Complete")]
    # The file is plain ASCII, the name escaped by the interpreter's JSON writer.
    assert json.loads(user_presets.read_bytes().decode("ascii")).keys() == {name}

    command = user.click_command(COMMAND_ID_MATERIAL)
    assert name in [row.name for row in item(command, "materialList").listItems]
    user.select_item(command, "materialList", name)
    assert item(command, "matName").value == name
    user.click_button(command, "deleteBtn")

    assert messages(state)[1:] == [
        (f"Are you sure you want to delete '{name}'?\n\n(This only deletes your custom version. If it's a "
         "Default, it will reset.)", "Confirm Deletion"),
        (f"'{name}' has been deleted/reset.", "Success")]
    assert json.loads(user_presets.read_text()) == {}


@pytest.mark.parametrize("text, detail", [
    pytest.param("2:0.03,\ud800", "Invalid format in segment: '\ud800'. Must be 'Dia:Feed'.", id="segment"),
    pytest.param("2:0.03, 4\udcff:0.06", "could not convert string to float: '4\\udcff'", id="diameter"),
    pytest.param("2:0.03\ud83d", "could not convert string to float: '0.03\\ud83d'", id="feed"),
    pytest.param(" \ud800 : \udcff ", "could not convert string to float: '\\ud800'", id="both"),
    pytest.param("2:0.03:\ud800", "Invalid format in segment: '2:0.03:\ud800'. Must be 'Dia:Feed'.",
                 id="two colons"),
])
def test_a_tier_text_with_a_surrogate_is_refused_quoting_it(text, detail):
    assert material_editor.parse_fn_tiers(text, None) == (None, "Invalid 'Drilling Feed Tiers' format.\n" + detail +
                                                           EXAMPLE)


def test_the_dialog_refuses_such_a_tier_text_and_writes_nothing(start, user_presets):
    state = start()
    command = user.click_command(COMMAND_ID_MATERIAL)
    item(command, "matName").value = "Mine"
    item(command, "matDrillFnTiers").value = "2:0.03, 4:\ud800"
    user.press_ok(command)

    assert messages(state) == [("Invalid 'Drilling Feed Tiers' format.\n"
                                "could not convert string to float: '\\ud800'" + EXAMPLE, "")]
    assert not user_presets.exists()
