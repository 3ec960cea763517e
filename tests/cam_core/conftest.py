import sys

import pytest


@pytest.fixture
def no_machine_limits(monkeypatch):
    """machine_limits cannot be imported."""
    monkeypatch.setitem(sys.modules, "machine_limits", None)
