"""The machine settings record as the add-in ships it, and where its file
lies below an APPDATA folder; shared by every test that writes that file."""

import copy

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


def settings_path(appdata):
    """The settings file below the APPDATA folder `appdata`."""
    return appdata / "VantrelTools" / "machine_settings.json"
