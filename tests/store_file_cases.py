"""Store files the user edits by hand that exist but cannot be used, and the
message box that tells of one; shared by the tests of the dialogs and the
run that load the stores."""

import json
import os

import pytest


def not_json(text):
    """The reason given for `text`, in the words of this interpreter's JSON
    reader, which change between versions."""
    try:
        json.loads(text)
    except ValueError as error:
        return "It is not valid JSON: {}.".format(error)
    raise AssertionError("valid JSON: " + text)


def fifo(path):
    os.mkfifo(path)


def folder(path):
    path.mkdir()


def dangling_link(path):
    os.symlink(path.parent / "gone" / "settings.json", path)


# (what is put at the file's path: bytes, or a function making it; the
# reason the message gives, "{path}" standing for the file's path).
UNUSABLE_FILES = [
    pytest.param(b"", "It is not valid JSON: Expecting value: line 1 column 1 (char 0).", id="empty"),
    pytest.param(b'{"max_spindle_rpm": 6000,}', not_json('{"max_spindle_rpm": 6000,}'), id="not JSON"),
    pytest.param(b"6000", "It does not hold a JSON object.", id="a number"),
    pytest.param(b'["max_spindle_rpm"]', "It does not hold a JSON object.", id="an array"),
    pytest.param(b'{"\xff": 1}',
                 "It cannot be read: 'utf-8' codec can't decode byte 0xff in position 2: invalid start byte.",
                 id="not UTF-8"),
    pytest.param(folder, "It cannot be read: [Errno 21] Is a directory: '{path}'.", id="a folder"),
    pytest.param(fifo, "It cannot be read: Not a regular file: '{path}'.", id="a named pipe"),
    pytest.param(dangling_link, "It cannot be read: [Errno 2] No such file or directory: '{path}'.",
                 id="a link to a file not there"),
]

# Files that are used as they are: none of them is told of.
USABLE_FILES = [
    pytest.param(None, id="missing"),
    pytest.param(b"{}", id="empty object"),
    pytest.param(b"\xef\xbb\xbf{}", id="byte-order mark"),
]


def place(path, contents):
    """Puts `contents` (bytes, a function making it, or none) at `path`."""
    path.parent.mkdir(parents=True, exist_ok=True)
    if callable(contents):
        contents(path)
    elif contents is not None:
        path.write_bytes(contents)


def unusable_file_notice(path, reason):
    """(text, title) of the box that tells of the store file at `path`."""
    return ("Borvia could not use this file:\n" + str(path) + "\n" + reason.format(path=path) +
            "\n\nUntil it is fixed or saved over, the defaults are used in its place.", "File Not Used")
