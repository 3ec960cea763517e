"""The modules and probes the tests load come from the build the run is for:
sanitized ones exactly when the sanitizer runtime is preloaded."""

import os

import pytest

from borvia_paths import ADDIN_DIR, PROBES_DIR

SANITIZER_PRELOADED = "libasan" in os.environ.get("LD_PRELOAD", "")
BUILT = sorted(path for folder in (ADDIN_DIR, PROBES_DIR) for path in folder.glob("*.so"))


def test_both_folders_hold_what_the_tests_load():
    names = {path.name.split(".")[0] for path in BUILT}
    assert {"materials", "machine_limits", "cam_core", "hole_commands", "borvia_common_probe",
            "libborvia_file_calls_probe"} <= names


@pytest.mark.parametrize("path", BUILT, ids=[path.name.split(".")[0] for path in BUILT])
def test_each_is_sanitized_exactly_when_the_sanitizer_runs(path):
    # An instrumented library calls the sanitizer's start-up from its own.
    assert (b"__asan_init" in path.read_bytes()) == SANITIZER_PRELOADED
