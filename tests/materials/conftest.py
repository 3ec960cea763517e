"""Fixtures of the material preset store tests."""

import pytest

import materials


@pytest.fixture
def user_file(tmp_path, monkeypatch):
    """The user preset file, in an empty folder of this test."""
    path = tmp_path / "User_Materials.json"
    monkeypatch.setattr(materials, "USER_MATERIALS_PATH", str(path))
    return path
