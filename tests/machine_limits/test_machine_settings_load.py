"""Loading the machine settings: the defaults with the file laid over them."""

import machine_limits
import pytest

from exact_records import same_record
from machine_settings_files import write_settings
from machine_settings_records import DEFAULTS, defaults_with


def test_defaults_hold_whole_floats_and_ints():
    assert same_record(machine_limits.DEFAULT_SETTINGS, DEFAULTS)


def test_no_file_gives_defaults_and_creates_only_the_data_folder(settings_file):
    assert same_record(machine_limits.load_settings(), DEFAULTS)
    assert settings_file.parent.is_dir()
    assert list(settings_file.parent.iterdir()) == []


@pytest.mark.parametrize("contents, members", [
    pytest.param('{"max_spindle_rpm": 8000}', {"max_spindle_rpm": 8000}, id="one key"),
    pytest.param('{"max_feed_mmpm": 4000, "operator": "Ann"}',
                 {"max_feed_mmpm": 4000, "operator": "Ann"}, id="extra key carried"),
    pytest.param('{"peck_depth_tiers": [{"min_dia_mm": 1.0, "max_dia_mm": 2.0, "peck_mm": 0.5}]}',
                 {"peck_depth_tiers": [{"min_dia_mm": 1.0, "max_dia_mm": 2.0, "peck_mm": 0.5}]},
                 id="tiers replaced whole"),
    pytest.param('{"peck_depth_tiers": []}', {"peck_depth_tiers": []}, id="empty tier list"),
    pytest.param('{"clearance_height_mm": "high", "retract_height_mm": null}',
                 {"clearance_height_mm": "high", "retract_height_mm": None}, id="wrong types as they are"),
    pytest.param('{"max_spindle_rpm": 8000.0, "retract_height_mm": 7}',
                 {"max_spindle_rpm": 8000.0, "retract_height_mm": 7}, id="number types kept"),
    pytest.param('{"max_spindle_rpm": 1, "max_spindle_rpm": 2}', {"max_spindle_rpm": 2}, id="last of a twice-given key"),
    pytest.param('{"clearance_height_mm": Infinity, "retract_height_mm": -Infinity, "max_feed_mmpm": NaN}',
                 {"clearance_height_mm": float("inf"), "retract_height_mm": float("-inf"),
                  "max_feed_mmpm": float("nan")}, id="non-finite tokens"),
    pytest.param('{\r\n  "max_spindle_rpm": 9000\r\n}', {"max_spindle_rpm": 9000}, id="CRLF line breaks"),
    pytest.param(b'{"operator": "\\u00c5sa", "shop": "Sm\xc3\xa5"}',
                 {"operator": "\u00c5sa", "shop": "Sm\u00e5"}, id="UTF-8 and escapes"),
    pytest.param('{"max_spindle_rpm": 8000,}', {}, id="invalid JSON"),
    pytest.param("", {}, id="empty file"),
    pytest.param(b'\xef\xbb\xbf{"max_spindle_rpm": 8000}', {"max_spindle_rpm": 8000}, id="byte-order mark"),
    pytest.param(b'{"operator": "\xe9"}', {}, id="not UTF-8"),
    pytest.param("42", {}, id="top-level number"),
    pytest.param('"max_spindle_rpm"', {}, id="top-level text"),
    pytest.param("true", {}, id="top-level true"),
    pytest.param("false", {}, id="top-level false"),
    pytest.param("null", {}, id="top-level null"),
    pytest.param("[]", {}, id="empty array"),
    pytest.param('[["max_spindle_rpm", 8000], [7, "seven"], [1.5, true]]',
                 {"max_spindle_rpm": 8000, 7: "seven", 1.5: True}, id="array of pairs"),
    pytest.param('[["max_spindle_rpm", 8000], ["max_feed_mmpm", 1, 2]]', {}, id="array with a triple"),
    pytest.param('[["max_spindle_rpm", 8000], 5]', {}, id="array with a number"),
    pytest.param('[[["max_spindle_rpm"], 8000]]', {}, id="array pair keyed by an array"),
    pytest.param('[[{"a": 1}, 8000]]', {}, id="array pair keyed by an object"),
    # Only pairs keyed by a text or a number count, though the interpreter's
    # update would take these too.
    pytest.param('["ab"]', {}, id="array of a two-character text"),
    pytest.param('[[null, 1]]', {}, id="array pair keyed by null"),
    pytest.param('[[true, 1]]', {}, id="array pair keyed by true"),
    pytest.param('[["max_spindle_rpm", 8000], "ab"]', {}, id="array of a pair and a text"),
    pytest.param('[["max_spindle_rpm", 8000], ["max_spindle_rpm", 9000]]', {"max_spindle_rpm": 9000},
                 id="array with a key given twice"),
])
def test_file_is_laid_over_the_defaults(settings_file, contents, members):
    write_settings(settings_file, contents)
    before = settings_file.read_bytes()
    assert same_record(machine_limits.load_settings(), defaults_with(members))
    assert settings_file.read_bytes() == before


def test_a_folder_in_the_files_place_gives_defaults(settings_file):
    settings_file.mkdir(parents=True)
    assert same_record(machine_limits.load_settings(), DEFAULTS)


def test_every_load_hands_out_a_new_record(settings_file):
    first = machine_limits.load_settings()
    first["max_spindle_rpm"] = 1
    first["peck_depth_tiers"][0]["peck_mm"] = 99.0
    first["peck_depth_tiers"].append({"min_dia_mm": 1000.0, "max_dia_mm": 2000.0, "peck_mm": 9.0})
    second = machine_limits.get_current_settings()
    assert same_record(second, DEFAULTS)
    assert same_record(machine_limits.DEFAULT_SETTINGS, DEFAULTS)
    assert second["peck_depth_tiers"] is not machine_limits.DEFAULT_SETTINGS["peck_depth_tiers"]


def test_current_settings_read_the_file_at_each_call(settings_file):
    write_settings(settings_file, '{"max_feed_mmpm": 3000}')
    assert machine_limits.get_current_settings()["max_feed_mmpm"] == 3000
    write_settings(settings_file, '{"max_feed_mmpm": 2500}')
    assert machine_limits.get_current_settings()["max_feed_mmpm"] == 2500
