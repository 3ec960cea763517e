"""Pytest fixtures of the stand-in host.

Load with ``pytest_plugins = ["testkit.pytest_plugin"]`` in the root
conftest, or import the fixtures into a folder's conftest.
"""

import pytest

from . import host as _host


@pytest.fixture(autouse=True)
def fresh_host():
    """Every test starts and ends with no application, counts, faults or log."""
    _host.reset()
    yield
    _host.reset()


@pytest.fixture
def host_state():
    """An installed host: a user interface with the CAM workspace and its
    milling tab, and a millimetre document with a CAM product."""
    return _host.install()


@pytest.fixture
def appdata(tmp_path, monkeypatch):
    """An empty APPDATA folder for this test."""
    folder = tmp_path / "appdata"
    folder.mkdir()
    monkeypatch.setenv("APPDATA", str(folder))
    return folder
