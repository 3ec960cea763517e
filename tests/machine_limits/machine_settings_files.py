"""A settings file under a temporary APPDATA, shared by the machine_limits tests."""

import pytest

from machine_settings_records import DEFAULTS, defaults_with, settings_path  # noqa: F401  (this folder takes them from here)


def same_record(a, b):
    """Equal values of equal types in equal order (50.0 is not 50; nan is nan)."""
    return repr(a) == repr(b)


@pytest.fixture
def settings_file(tmp_path, monkeypatch):
    """Where the store keeps its file when APPDATA is a fresh folder; not yet there."""
    monkeypatch.setenv("APPDATA", str(tmp_path / "appdata"))
    return settings_path(tmp_path / "appdata")


def write_settings(path, contents):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(contents.encode() if isinstance(contents, str) else contents)
