"""Writing a settings file as it is given, shared by the machine_limits tests."""


def write_settings(path, contents):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(contents.encode() if isinstance(contents, str) else contents)
