"""Writing a settings file and comparing records exactly, shared by the machine_limits tests."""

# The folder's tests take these from here.
from exact_records import same_record  # noqa: F401
from machine_settings_records import DEFAULTS, defaults_with  # noqa: F401


def write_settings(path, contents):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(contents.encode() if isinstance(contents, str) else contents)
