"""The build refuses a pybind11 too old for the interpreter it builds for,
naming the one it needs."""

import shutil
import subprocess

import pytest

from borvia_paths import PROJECT_DIR

CHECK = PROJECT_DIR / "cmake" / "pybind11_for_python.cmake"


def configure_check(python_version, pybind11_version):
    return subprocess.run(
        [shutil.which("cmake"), f"-DPYTHON_VERSION={python_version}", f"-DPYBIND11_VERSION={pybind11_version}",
         "-P", str(CHECK)], capture_output=True, text=True, timeout=60)


@pytest.mark.parametrize("python_version, pybind11_version, refusal", [
    ("3.11.2", "2.10.3", None),
    ("3.12.0", "2.10.4", "Python 3.12 needs pybind11 2.11 or later; found pybind11 2.10.4."),
    ("3.12.1", "2.11.0", None),
    ("3.13.0", "2.10.3", "Python 3.13 needs pybind11 2.11 or later; found pybind11 2.10.3."),
    ("3.14.0", "2.13.6", "Python 3.14 needs pybind11 3.0 or later; found pybind11 2.13.6."),
    ("3.14.2", "3.0.1", None),
])
def test_pybind11_for_the_interpreter(python_version, pybind11_version, refusal):
    result = configure_check(python_version, pybind11_version)
    message = " ".join(result.stderr.split())
    if refusal is None:
        assert result.returncode == 0, result.stderr
    else:
        assert result.returncode != 0
        assert refusal in message
