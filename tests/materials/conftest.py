"""Fixtures of the material preset store tests."""

import importlib

import pytest


@pytest.fixture(scope="session")
def materials(tmp_path_factory):
    """The materials module. Should this be its first load in the session, its
    data folder is set up in a temporary APPDATA, not in the user's own."""
    with pytest.MonkeyPatch.context() as patch:
        patch.setenv("APPDATA", str(tmp_path_factory.mktemp("appdata")))
        return importlib.import_module("materials")


@pytest.fixture
def user_file(materials, tmp_path, monkeypatch):
    """The user preset file, in an empty folder of this test."""
    path = tmp_path / "User_Materials.json"
    monkeypatch.setattr(materials, "USER_MATERIALS_PATH", str(path))
    return path
