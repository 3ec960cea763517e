"""Fixtures of the dialog tests: the add-in started in a stand-in host, with
its two store files in this test's folder. Import them into a folder's
conftest."""

import importlib

import pytest

from adsk._host import RECORDER
from testkit import host, user


@pytest.fixture
def user_presets(tmp_path, monkeypatch):
    """The user preset file of this test (absent until something writes it)."""
    path = tmp_path / "User_Materials.json"
    monkeypatch.setattr(importlib.import_module("materials"), "USER_MATERIALS_PATH", str(path))
    return path


@pytest.fixture
def start(user_presets, appdata):
    """start(units="mm", **install options): a host with a document in that
    unit and the add-in started in it; stopped again after the test."""

    def start_in(units="mm", **options):
        state = host.install(units, **options)
        user.start_addin()
        return state

    yield start_in
    RECORDER.clear_faults()
    user.stop_addin()
