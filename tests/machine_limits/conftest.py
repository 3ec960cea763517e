import pytest

from addin_fixtures import start, user_presets  # noqa: F401
from machine_settings_records import settings_path


@pytest.fixture
def settings_file(tmp_path, monkeypatch):
    """Where the store keeps its file when APPDATA is a fresh folder; not yet there."""
    monkeypatch.setenv("APPDATA", str(tmp_path / "appdata"))
    return settings_path(tmp_path / "appdata")
