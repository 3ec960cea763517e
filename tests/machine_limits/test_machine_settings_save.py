"""Saving the machine settings: the file's exact form, failures, and the
unreadable file that a save must not destroy."""

import json
import os
import re

import machine_limits
import pytest

from exact_records import same_record
from machine_settings_files import write_settings
from machine_settings_records import DEFAULTS, defaults_with

SAVED = (True, "Settings saved successfully.")

DEFAULTS_FILE = """{
  "clearance_height_mm": 50.0,
  "retract_height_mm": 10.0,
  "max_spindle_rpm": 12000,
  "max_feed_mmpm": 5000,
  "peck_depth_tiers": [
    {
      "min_dia_mm": 0.0,
      "max_dia_mm": 5.0,
      "peck_mm": 1.5
    },
    {
      "min_dia_mm": 5.01,
      "max_dia_mm": 12.0,
      "peck_mm": 3.0
    },
    {
      "min_dia_mm": 12.01,
      "max_dia_mm": 999.0,
      "peck_mm": 5.0
    }
  ]
}"""



def test_saved_defaults_are_the_exact_file(settings_file):
    assert machine_limits.save_settings(machine_limits.DEFAULT_SETTINGS) == SAVED
    assert settings_file.read_bytes() == DEFAULTS_FILE.replace("\n", os.linesep).encode()
    assert os.listdir(settings_file.parent) == [settings_file.name]


def test_lines_end_with_the_platforms_break(settings_file, monkeypatch):
    monkeypatch.setattr(os, "linesep", "\r\n")
    assert machine_limits.save_settings({"max_spindle_rpm": 12000, "peck_depth_tiers": []}) == SAVED
    assert settings_file.read_bytes() == b'{\r\n  "max_spindle_rpm": 12000,\r\n  "peck_depth_tiers": []\r\n}'


def test_numbers_and_texts_take_the_writers_form(settings_file):
    record = {"tiny": 1e-05, "huge": 1e16, "whole": 50.0, "count": 12000, "not_a_number": float("nan"),
              "up": float("inf"), "down": float("-inf"), "operator": "\u00c5sa \u2300", "line": "a\nb"}
    assert machine_limits.save_settings(record) == SAVED
    assert settings_file.read_text() == os.linesep.join([
        "{", '  "tiny": 1e-05,', '  "huge": 1e+16,', '  "whole": 50.0,', '  "count": 12000,',
        '  "not_a_number": NaN,', '  "up": Infinity,', '  "down": -Infinity,',
        '  "operator": "\\u00c5sa \\u2300",', '  "line": "a\\nb"', "}"])


def test_a_saved_record_loads_back_as_it_was(settings_file):
    record = defaults_with({"clearance_height_mm": 25.0, "max_feed_mmpm": 4200,
                            "peck_depth_tiers": [{"min_dia_mm": 0.0, "max_dia_mm": 8.0, "peck_mm": 2.0}]})
    assert machine_limits.save_settings(record) == SAVED
    assert same_record(machine_limits.load_settings(), record)


# A file that holds no settings object is kept beside the new one, byte for byte.
@pytest.mark.parametrize("contents", [
    pytest.param(b'{"max_spindle_rpm": 8000,', id="invalid JSON"),
    pytest.param(b'', id="empty file"),
    pytest.param(b'{"operator": "\xe9"}', id="not UTF-8"),
    pytest.param(b'[["max_spindle_rpm", 8000]]', id="top-level array"),
    pytest.param(b'8000', id="top-level number"),
])
def test_save_keeps_an_unreadable_file_aside(settings_file, contents):
    write_settings(settings_file, contents)
    assert machine_limits.save_settings(machine_limits.DEFAULT_SETTINGS) == SAVED
    kept = [name for name in os.listdir(settings_file.parent) if name != settings_file.name]
    assert len(kept) == 1
    assert re.fullmatch(r"machine_settings\.json\.unreadable-\d{8}-\d{6}", kept[0])
    assert (settings_file.parent / kept[0]).read_bytes() == contents
    assert settings_file.read_bytes() == DEFAULTS_FILE.replace("\n", os.linesep).encode()


def test_save_replaces_a_readable_file_without_a_copy(settings_file):
    write_settings(settings_file, '{"max_spindle_rpm": 8000, "operator": "Ann"}')
    assert machine_limits.save_settings(machine_limits.DEFAULT_SETTINGS) == SAVED
    assert os.listdir(settings_file.parent) == [settings_file.name]
    assert same_record(machine_limits.load_settings(), DEFAULTS)


@pytest.mark.permissions
def test_save_moves_aside_a_file_it_may_not_read(settings_file):
    write_settings(settings_file, '{"max_spindle_rpm": 8000}')
    settings_file.chmod(0o200)
    assert machine_limits.save_settings(machine_limits.DEFAULT_SETTINGS) == SAVED
    [kept] = [name for name in os.listdir(settings_file.parent) if name != settings_file.name]
    (settings_file.parent / kept).chmod(0o600)
    assert (settings_file.parent / kept).read_bytes() == b'{"max_spindle_rpm": 8000}'
    assert same_record(machine_limits.load_settings(), DEFAULTS)


def test_a_folder_in_the_files_place_fails_the_save(settings_file):
    settings_file.mkdir(parents=True)
    assert machine_limits.save_settings(machine_limits.DEFAULT_SETTINGS) == (
        False, f"Failed to save settings: [Errno 21] Is a directory: '{settings_file}'")
    assert settings_file.is_dir()
    assert os.listdir(settings_file.parent) == [settings_file.name]


OLD_FILE = '{"max_spindle_rpm": 8000, "max_feed_mmpm": 3000}'


def test_a_record_the_writer_refuses_leaves_the_old_file(settings_file):
    write_settings(settings_file, OLD_FILE)
    record = defaults_with({"max_feed_mmpm": {4000}})
    assert machine_limits.save_settings(record) == (
        False, "Failed to save settings: Object of type set is not JSON serializable")
    assert settings_file.read_text() == OLD_FILE
    assert os.listdir(settings_file.parent) == [settings_file.name]


@pytest.mark.permissions
def test_a_read_only_file_is_left_as_it_was(settings_file):
    write_settings(settings_file, OLD_FILE)
    settings_file.chmod(0o444)
    assert machine_limits.save_settings(machine_limits.DEFAULT_SETTINGS) == (
        False, f"Failed to save settings: [Errno 13] Permission denied: '{settings_file}'")
    assert settings_file.read_text() == OLD_FILE
    assert machine_limits.load_settings()["max_spindle_rpm"] == 8000


@pytest.mark.permissions
def test_a_read_only_folder_leaves_the_old_file(settings_file):
    write_settings(settings_file, OLD_FILE)
    settings_file.parent.chmod(0o555)
    try:
        ok, message = machine_limits.save_settings(machine_limits.DEFAULT_SETTINGS)
        assert os.listdir(settings_file.parent) == [settings_file.name]
    finally:
        settings_file.parent.chmod(0o755)
    assert not ok
    assert message.startswith("Failed to save settings: [Errno 13] Permission denied: ")
    assert settings_file.read_text() == OLD_FILE
    assert machine_limits.load_settings()["max_feed_mmpm"] == 3000



@pytest.mark.parametrize("kind", [KeyboardInterrupt, SystemExit])
def test_an_interrupt_while_saving_passes_on_and_leaves_the_file(settings_file, monkeypatch, kind):
    write_settings(settings_file, '{"max_spindle_rpm": 8000}')
    before = settings_file.read_bytes()

    def interrupted(encoder, value):
        raise kind

    monkeypatch.setattr(json.JSONEncoder, "default", interrupted)
    with pytest.raises(kind):
        machine_limits.save_settings({"max_spindle_rpm": object()})
    assert settings_file.read_bytes() == before
