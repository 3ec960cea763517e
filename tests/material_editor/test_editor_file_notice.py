"""The material editor tells once, as it opens, of a user preset file that
it could not use; the built-in presets are listed instead."""

import pytest
from testkit import user

from addin_commands import COMMAND_ID_MATERIAL, item, messages
from store_file_cases import UNUSABLE_FILES, USABLE_FILES, place, unusable_file_notice

AL6061 = "AL6061 (Al-Mg-Si)"


@pytest.mark.parametrize("contents, reason", UNUSABLE_FILES)
def test_an_unusable_file_is_told_once_as_the_editor_opens(start, user_presets, capsys, contents, reason):
    place(user_presets, contents)
    state = start()

    command = user.click_command(COMMAND_ID_MATERIAL)
    assert messages(state) == [unusable_file_notice(user_presets, reason)]
    assert len(item(command, "materialList").listItems) == 29
    # Choosing a preset and clearing the form load again, and tell nothing more.
    user.select_item(command, "materialList", AL6061)
    user.click_button(command, "newBtn")
    assert len(messages(state)) == 1
    # The console lines of the store stay.
    assert "User_Materials.json" in capsys.readouterr().out


@pytest.mark.parametrize("contents", USABLE_FILES)
def test_a_usable_or_missing_file_is_not_told_of(start, user_presets, contents):
    place(user_presets, contents)
    state = start()
    user.click_command(COMMAND_ID_MATERIAL)
    assert messages(state) == []


def test_saving_a_preset_over_an_unusable_file_keeps_it_aside(start, user_presets):
    place(user_presets, b'{"My steel": {"Milling": {"Vc": 90}},}')
    state = start()
    command = user.click_command(COMMAND_ID_MATERIAL)
    user.select_item(command, "materialList", AL6061)
    user.press_ok(command)

    assert [title for _, title in messages(state)] == ["File Not Used", "Save Complete"]
    kept = [p for p in user_presets.parent.iterdir() if ".unreadable-" in p.name]
    assert [p.read_bytes() for p in kept] == [b'{"My steel": {"Milling": {"Vc": 90}},}']
    user.click_command(COMMAND_ID_MATERIAL)
    assert len(messages(state)) == 2
