"""The main command tells once per opening and once per run of a store file
that it could not use, however often the run read it; a file it can use is
used, a byte-order mark and all."""

import pytest
from testkit import host, libraries, parts

from addin_commands import messages
from hole_commands_helpers import run_main_command
from machine_settings_records import settings_path
from store_file_cases import UNUSABLE_FILES, USABLE_FILES, place, unusable_file_notice

DRILLING = "createNormalDrillingOps"
BOM = b"\xef\xbb\xbf"


@pytest.fixture
def run_on_two_holes(start, appdata):
    """run() -> state: a run drilling a 6.8 and a 5 mm hole, each its own
    operation, in a millimetre document."""
    libraries.write_library(appdata, "Shop/Drills.json", [libraries.drill(6.8), libraries.drill(5.0)])

    def run():
        state = start()
        plate = parts.make_plate(size=(6.0, 4.0), thickness=2.0)
        parts.add_hole(plate, 2.0, 2.0, [(0.68, None)], through=True)
        parts.add_hole(plate, 4.0, 2.0, [(0.5, None)], through=True)
        host.add_setup(state.cam, "Setup1", active=True, models=[plate])
        run_main_command(ticks=(DRILLING,))
        return state

    return run


def written(state, name):
    """The expression of parameter `name` in each operation the run made."""
    return [operation.parameters.itemByName(name).expression for operation in state.cam.setups[0].allOperations]


COMPLETED = ("Borvia completed: 2 operation(s) created!", "")


def test_a_settings_file_with_a_byte_order_mark_sets_the_run_limits(run_on_two_holes, appdata):
    place(settings_path(appdata), BOM + b'{"max_spindle_rpm": 6000, "clearance_height_mm": 30.0}')
    state = run_on_two_holes()

    assert written(state, "tool_spindleSpeed") == ["6000", "6000"]
    assert written(state, "clearanceHeight_offset") == ["30.0 mm", "30.0 mm"]
    assert messages(state) == [COMPLETED]


@pytest.mark.parametrize("contents, reason", UNUSABLE_FILES)
def test_an_unusable_settings_file_is_told_once_before_the_report(run_on_two_holes, appdata, contents, reason):
    path = settings_path(appdata)
    place(path, contents)
    state = run_on_two_holes()

    # Read for the limits and the heights of each operation, told of once.
    assert messages(state) == [unusable_file_notice(path, reason), COMPLETED]
    assert written(state, "tool_spindleSpeed") == ["11141.0", "8192.0"]
    assert written(state, "clearanceHeight_offset") == ["50.0 mm", "50.0 mm"]


@pytest.mark.parametrize("contents, reason", UNUSABLE_FILES)
def test_an_unusable_preset_file_is_told_as_the_dialog_opens_and_in_the_run(run_on_two_holes, user_presets,
                                                                             contents, reason):
    place(user_presets, contents)
    state = run_on_two_holes()
    notice = unusable_file_notice(user_presets, reason)
    assert messages(state) == [notice, notice, COMPLETED]


@pytest.mark.parametrize("contents", USABLE_FILES)
def test_usable_or_missing_files_are_not_told_of(run_on_two_holes, appdata, user_presets, contents):
    place(settings_path(appdata), contents)
    place(user_presets, contents)
    assert messages(run_on_two_holes()) == [COMPLETED]


def test_both_files_unusable_are_each_told_once(run_on_two_holes, appdata, user_presets):
    place(settings_path(appdata), b"[")
    place(user_presets, b"null")
    state = run_on_two_holes()
    presets_notice = unusable_file_notice(user_presets, "It does not hold a JSON object.")
    settings_notice = unusable_file_notice(
        settings_path(appdata), "It is not valid JSON: Expecting value: line 1 column 2 (char 1).")
    assert messages(state) == [presets_notice, presets_notice, settings_notice, COMPLETED]


def test_a_run_that_ends_early_tells_what_it_read(start, appdata, user_presets):
    libraries.write_library(appdata, "Shop/Drills.json", [libraries.drill(6.8)])
    place(settings_path(appdata), b"[")
    place(user_presets, b"null")
    state = start()
    host.add_setup(state.cam, "Setup1", active=True, models=[parts.make_plate()])
    run_main_command(ticks=(DRILLING,))

    # No operation was made, so the settings were never read.
    presets_notice = unusable_file_notice(user_presets, "It does not hold a JSON object.")
    assert messages(state) == [presets_notice, ("No accessible holes found.", ""), presets_notice]
