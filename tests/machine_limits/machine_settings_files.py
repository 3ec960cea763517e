"""A settings file under a temporary APPDATA, shared by the machine_limits tests."""

import copy

import pytest

DEFAULTS = {
    "clearance_height_mm": 50.0,
    "retract_height_mm": 10.0,
    "max_spindle_rpm": 12000,
    "max_feed_mmpm": 5000,
    "peck_depth_tiers": [
        {"min_dia_mm": 0.0, "max_dia_mm": 5.0, "peck_mm": 1.5},
        {"min_dia_mm": 5.01, "max_dia_mm": 12.0, "peck_mm": 3.0},
        {"min_dia_mm": 12.01, "max_dia_mm": 999.0, "peck_mm": 5.0},
    ],
}


def defaults_with(members=()):
    """A new copy of the defaults with `members` (a dict) laid over them."""
    settings = copy.deepcopy(DEFAULTS)
    settings.update(members)
    return settings


def same_record(a, b):
    """Equal values of equal types in equal order (50.0 is not 50; nan is nan)."""
    return repr(a) == repr(b)


@pytest.fixture
def settings_file(tmp_path, monkeypatch):
    """Where the store keeps its file when APPDATA is a fresh folder; not yet there."""
    monkeypatch.setenv("APPDATA", str(tmp_path / "appdata"))
    return tmp_path / "appdata" / "VantrelTools" / "machine_settings.json"


def write_settings(path, contents):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(contents.encode() if isinstance(contents, str) else contents)
