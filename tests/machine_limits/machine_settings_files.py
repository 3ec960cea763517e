"""Writing a settings file and comparing records exactly, shared by the machine_limits tests."""

from machine_settings_records import DEFAULTS, defaults_with  # noqa: F401  (this folder takes them from here)


def same_record(a, b):
    """Equal values of equal types in equal order (50.0 is not 50; nan is nan)."""
    return repr(a) == repr(b)


def write_settings(path, contents):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(contents.encode() if isinstance(contents, str) else contents)
