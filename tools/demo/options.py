"""The demo's options, checked before anything is built or run: an option
the demo cannot use ends it with one line that names it and says why.

tools/demo.sh runs this file first (``python3 tools/demo/options.py
[options]``), then builds, then runs tools/demo.py, which reads the options
again here.
"""

import argparse
import json
import os
import sys
import tempfile
import zipfile
from pathlib import Path

PROJECT_DIR = Path(__file__).resolve().parent.parent.parent
COMMAND = "tools/demo.sh"
DEFAULT_SVG = "build/demo/top_view.svg"
SAMPLE_LIBRARY = "tools/demo/sample_tools.json"
# The exit status of a demo refused before it ran.
REFUSED = 2


def parser():
    parser = argparse.ArgumentParser(
        prog=COMMAND, allow_abbrev=False,
        description="Runs Borvia's main command on the sample part in the project's stand-in host: every "
                    "operation family ticked, the sample tool library unless --library names another.")
    parser.add_argument("--no-build", action="store_true",
                        help="skip installing and building the add-in (for a second run)")
    parser.add_argument("--inch", action="store_true", help="run in an inch document")
    parser.add_argument("--library", metavar="FILE",
                        help=f"a tool library exported from the host as JSON (default: {SAMPLE_LIBRARY})")
    parser.add_argument("--svg", metavar="PATH",
                        help=f"where to write the top view of the part (default: {DEFAULT_SVG})")
    return parser


def library_problem(text):
    """Why the host could not read the file ``text`` as a tool library, or
    none when it can."""
    from adsk._host import HostError
    from adsk.cam import read_library

    path = Path(text)
    if not path.exists():
        return "no such file"
    if path.is_dir():
        return "a folder, not a library file"
    if not path.is_file():
        return "not a regular file"
    try:
        read_library(path)
    except OSError as error:
        return f"cannot be read: {error.strerror}"
    except HostError as error:
        return plain_reason(path) or f"the host cannot read it as a tool library: {error}"
    return None


def plain_reason(path):
    """What is wrong with a file the host refused, where that can be said
    more plainly than the host says it."""
    if zipfile.is_zipfile(path):
        return "a zipped .tools export; unzip it and give the tools.json it holds"
    try:
        text = path.read_text(encoding="utf-8")
    except UnicodeDecodeError as error:
        return f"not JSON: not UTF-8 text ({error.reason} at byte {error.start})"
    if not text.strip():
        return "the file is empty"
    try:
        json.loads(text)
    except json.JSONDecodeError as error:
        if error.pos >= len(text.rstrip()) or error.msg.startswith("Unterminated string"):
            return f"cut short: its JSON stops at line {error.lineno} before it is complete"
        return f"not JSON: {error.msg} at line {error.lineno}, column {error.colno}"
    return None


def svg_problem(text):
    """Why the top view cannot be written to ``text``, or none. Nothing is
    left behind: the folders are made only when the view is written."""
    path = Path(text)
    if path.is_dir():
        return "a folder, not a file"
    if path.exists():
        return None if os.access(path, os.W_OK) else "cannot be written: permission denied"
    folder = path.parent
    while not folder.exists():
        folder = folder.parent
    if not folder.is_dir():
        return f"cannot be written: {folder} is not a folder"
    try:
        tempfile.TemporaryFile(dir=folder).close()
    except OSError as error:
        return f"cannot be written in {folder}: {error.strerror}"
    return None


def parse(argv=None):
    """The options, with --svg as a path; ends the demo on an option it
    cannot use, before anything is built or run."""
    arguments = parser().parse_args(argv)
    refusals = []
    if arguments.library is not None:
        problem = library_problem(arguments.library)
        if problem:
            refusals.append(f"--library {arguments.library}: {problem}")
    if arguments.svg is not None:
        problem = svg_problem(arguments.svg)
        if problem:
            refusals.append(f"--svg {arguments.svg}: {problem}")
    if refusals:
        for line in refusals:
            print(f"{COMMAND}: {line}", file=sys.stderr)
        sys.exit(REFUSED)
    arguments.svg = Path(arguments.svg) if arguments.svg is not None else PROJECT_DIR / DEFAULT_SVG
    return arguments


if __name__ == "__main__":
    sys.path.insert(0, str(PROJECT_DIR / "standin"))
    parse()
