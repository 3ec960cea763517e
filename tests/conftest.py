"""Test set-up: the built add-in folder and the host stand-in on the path.

The add-in folder is where the build lays the modules (BORVIA_ADDIN_DIR, by
default build/Borvia). Modules fix paths and state when they load and cannot
be imported afresh in one interpreter, so load-time cases run in a new
interpreter through the ``fresh_python`` fixture.
"""

import atexit
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap

import pytest
from hypothesis import settings

from borvia_paths import ADDIN_DIR, STANDIN_DIR

for folder in (str(STANDIN_DIR), str(ADDIN_DIR)):
    if folder not in sys.path:
        sys.path.insert(0, folder)

# The stores fix their data folder when they first load, in whichever test
# that is: keep it away from the user's own application data.
os.environ["APPDATA"] = tempfile.mkdtemp(prefix="borvia-appdata-")
atexit.register(shutil.rmtree, os.environ["APPDATA"], True)

from testkit.pytest_plugin import appdata, fresh_host, host_state  # noqa: E402,F401

AS_ROOT = hasattr(os, "geteuid") and os.geteuid() == 0

# Property tests: few examples, so the suite stays fast (also on the
# sanitizer build, hence no deadline), and no example database left behind.
settings.register_profile("borvia", max_examples=40, deadline=None, database=None)
settings.load_profile("borvia")


def pytest_configure(config):
    config.addinivalue_line(
        "markers", "permissions: needs file permissions to hold; CI runs these as an unprivileged user")


def pytest_collection_modifyitems(items):
    # Root reads and writes whatever the permissions say.
    skip_as_root = pytest.mark.skip(reason="root passes over file permissions; .ci/run runs this unprivileged")
    for item in items:
        if AS_ROOT and item.get_closest_marker("permissions"):
            item.add_marker(skip_as_root)


class FreshPython:
    """Runs a script in a new interpreter with the add-in folder and the
    stand-in importable, and ``env`` laid over a clean environment."""

    def __init__(self, tmp_path):
        self.tmp_path = tmp_path

    def run(self, code, env=None, unset=(), cwd=None, path=None):
        environment = {k: v for k, v in os.environ.items() if k not in unset}
        environment["PYTHONPATH"] = os.pathsep.join(
            path if path is not None else [str(ADDIN_DIR), str(STANDIN_DIR)])
        environment.update(env or {})
        for name in unset:
            environment.pop(name, None)
        return subprocess.run(
            [sys.executable, "-c", textwrap.dedent(code)],
            env=environment, cwd=cwd or self.tmp_path,
            capture_output=True, text=True, timeout=120)

    def check(self, code, **kwargs):
        """Like run, but fails the test on a non-zero exit; returns stdout."""
        result = self.run(code, **kwargs)
        assert result.returncode == 0, result.stderr
        return result.stdout


@pytest.fixture
def fresh_python(tmp_path):
    return FreshPython(tmp_path)
