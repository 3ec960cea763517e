"""Fixtures of the cam_core tests: a fresh stand-in host for every test and
cam_core loaded once, with whatever its load sets up kept in a temporary
APPDATA."""

import importlib

import pytest

from testkit.pytest_plugin import appdata, fresh_host, host_state  # noqa: F401


@pytest.fixture(scope="session")
def cam_core(tmp_path_factory):
    with pytest.MonkeyPatch.context() as patch:
        patch.setenv("APPDATA", str(tmp_path_factory.mktemp("appdata")))
        return importlib.import_module("cam_core")
