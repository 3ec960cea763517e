"""The machine settings dialog tells once, as it opens, of a settings file
that it could not use and whose defaults it shows instead."""

import pytest
from testkit import user

from addin_commands import COMMAND_ID_SETTINGS, item, messages
from store_file_cases import UNUSABLE_FILES, USABLE_FILES, place, unusable_file_notice


@pytest.mark.parametrize("contents, reason", UNUSABLE_FILES)
def test_an_unusable_file_is_told_once_as_the_dialog_opens(start, settings_file, contents, reason):
    place(settings_file, contents)
    state = start()

    command = user.click_command(COMMAND_ID_SETTINGS)
    assert messages(state) == [unusable_file_notice(settings_file, reason)]
    assert item(command, "maxSpindle").value == 12000
    # Following the dialog's changes loads nothing more to tell of.
    user.click_button(command, "peckAddRowBtn")
    user.click_button(command, "peckRemoveRowBtn")
    assert len(messages(state)) == 1
    user.press_cancel(command)

    # Each opening tells again, once.
    user.click_command(COMMAND_ID_SETTINGS)
    assert messages(state) == [unusable_file_notice(settings_file, reason)] * 2


@pytest.mark.parametrize("contents", USABLE_FILES)
def test_a_usable_or_missing_file_is_not_told_of(start, settings_file, contents):
    place(settings_file, contents)
    state = start()
    user.click_command(COMMAND_ID_SETTINGS)
    assert messages(state) == []


def test_saving_over_an_unusable_file_keeps_it_aside_and_ends_the_notice(start, settings_file):
    place(settings_file, b'{"max_spindle_rpm": 6000,}')
    state = start()
    user.press_ok(user.click_command(COMMAND_ID_SETTINGS))
    assert [title for _, title in messages(state)] == ["File Not Used", "Settings Saved"]
    assert sorted(p.name.split("-")[0] for p in settings_file.parent.iterdir()) == [
        "machine_settings.json", "machine_settings.json.unreadable"]

    user.click_command(COMMAND_ID_SETTINGS)
    assert len(messages(state)) == 2
