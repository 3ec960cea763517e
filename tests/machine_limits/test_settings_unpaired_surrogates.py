"""A tier cell that the host hands over with an unpaired surrogate (which no
UTF-8 carries) is no number: OK refuses it with the row's message and saves
nothing."""

import pytest
from testkit import user

from addin_commands import COMMAND_ID_SETTINGS, item, messages


@pytest.mark.parametrize("cell, text, row", [
    ("peckMin_0", "0\ud800", 1),
    ("peckMax_1", "\udcff", 2),
    ("peckVal_2", " 5.0 \ud83d", 3),
    ("peckVal_0", "\ude00", 1),
])
def test_a_tier_cell_with_a_surrogate_is_an_invalid_number(start, settings_file, cell, text, row):
    state = start()
    command = user.click_command(COMMAND_ID_SETTINGS)
    item(command, cell).value = text
    user.press_ok(command)

    assert messages(state) == [(f"Invalid number in Peck Depth row {row}.", "Validation Error")]
    assert not settings_file.exists()
