"""The demo as a newcomer meets it: an option it cannot use ends it with one
line before anything is built, and every run takes its temporary folder
away, whichever way it ends."""

import json
import os
import signal
import subprocess
import sys
import time
import zipfile

import pytest

from borvia_paths import PROJECT_DIR

DEMO_SH = PROJECT_DIR / "tools" / "demo.sh"
DEMO_PY = PROJECT_DIR / "tools" / "demo.py"
SAMPLE_LIBRARY = PROJECT_DIR / "tools" / "demo" / "sample_tools.json"
REAL_LIBRARIES = PROJECT_DIR.parent / "shared" / "real_libraries"
AS_ROOT = hasattr(os, "geteuid") and os.geteuid() == 0
HELP_OPTIONS = ("-h, --help", "--no-build", "--inch", "--library FILE", "--svg PATH")


@pytest.fixture
def demo_sh(tmp_path):
    """Runs tools/demo.sh from tmp_path with a cmake that only notes that it
    was called, so that a refusal shows whether it came before the build."""
    tools = tmp_path / "fake-tools"
    tools.mkdir()
    calls = tmp_path / "cmake-calls"
    (tools / "cmake").write_text(f'#!/bin/sh\necho "$@" >> "{calls}"\nexit 1\n')
    (tools / "cmake").chmod(0o755)
    environment = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    environment.update(PATH=f"{tools}{os.pathsep}{os.environ['PATH']}", TMPDIR=str(tmp_path))

    def run(*arguments):
        result = subprocess.run(["bash", str(DEMO_SH), *arguments], cwd=tmp_path, env=environment,
                                capture_output=True, text=True, timeout=120)
        result.built = calls.exists()
        return result
    return run


def write_zipped_export(path):
    with zipfile.ZipFile(path, "w") as archive:
        archive.write(SAMPLE_LIBRARY, "tools.json")


LIBRARY_REFUSALS = [
    ("missing", None, "no such file"),
    ("folder", lambda path: path.mkdir(), "a folder, not a library file"),
    ("named pipe", os.mkfifo, "not a regular file"),
    ("dangling link", lambda path: path.symlink_to(path.parent / "gone.json"), "no such file"),
    ("empty", lambda path: path.write_text(""), "the file is empty"),
    ("blank", lambda path: path.write_text(" \n\r\n"), "the file is empty"),
    ("not JSON", lambda path: path.write_text("drill 6.8\n"), "not JSON: Expecting value at line 1, column 1"),
    ("not UTF-8", lambda path: path.write_bytes(b'{"data": "\xe4"}'),
     "not JSON: not UTF-8 text (invalid continuation byte at byte 10)"),
    ("cut short", lambda path: path.write_text('{\n    "data": [\n        {"type": "drill", "unit": "millim'),
     "cut short: its JSON stops at line 3 before it is complete"),
    ("cut short after a value", lambda path: path.write_text('{\n    "data": [\n        {"type": "drill"'),
     "cut short: its JSON stops at line 3 before it is complete"),
    ("a JSON list", lambda path: path.write_text("[]"),
     'the host cannot read it as a tool library: a tool library is an object with "data" and "version"'),
    ("no data", lambda path: path.write_text('{"version": 28}'),
     'the host cannot read it as a tool library: a tool library is an object with "data" and "version"'),
    ("an entry the host refuses", lambda path: path.write_text(
        json.dumps({"data": [{"type": "drill", "description": "6.8 drill", "unit": "cm"}], "version": 28})),
     "the host cannot read it as a tool library: the tool library entry '6.8 drill' has the unknown unit 'cm'"),
    ("a zipped .tools export", write_zipped_export,
     "a zipped .tools export; unzip it and give the tools.json it holds"),
]


@pytest.mark.parametrize("kind, make, reason", LIBRARY_REFUSALS, ids=[case[0] for case in LIBRARY_REFUSALS])
def test_a_library_the_host_cannot_read_is_refused_in_one_line_before_the_build(demo_sh, tmp_path, kind,
                                                                                make, reason):
    name = "Shop Tools.tools" if kind == "a zipped .tools export" else "Shop Tools.json"
    if make is not None:
        make(tmp_path / name)

    result = demo_sh("--library", name)

    assert (result.returncode, result.stdout, result.stderr) == (2, "", f"tools/demo.sh: --library {name}: {reason}\n")
    assert not result.built


@pytest.mark.parametrize("make, svg, reason", [
    (lambda tmp: (tmp / "views").mkdir(), "views", "a folder, not a file"),
    (lambda tmp: (tmp / "notes.txt").write_text(""), "notes.txt/top.svg",
     "cannot be written: notes.txt is not a folder"),
    (lambda tmp: (tmp / "notes.txt").write_text(""), "notes.txt/a/b/top.svg",
     "cannot be written: notes.txt is not a folder"),
], ids=["a folder", "below a file", "deep below a file"])
def test_a_top_view_path_that_cannot_be_written_is_refused_in_one_line(demo_sh, tmp_path, make, svg, reason):
    make(tmp_path)

    result = demo_sh("--svg", svg)

    assert (result.returncode, result.stdout, result.stderr) == (2, "", f"tools/demo.sh: --svg {svg}: {reason}\n")
    assert not result.built


@pytest.mark.permissions
def test_a_top_view_in_a_folder_without_write_permission_is_refused(demo_sh, tmp_path):
    locked = tmp_path / "locked"
    locked.mkdir(mode=0o555)

    result = demo_sh("--svg", "locked/new/top.svg")

    assert result.returncode == 2
    assert result.stderr == "tools/demo.sh: --svg locked/new/top.svg: cannot be written in locked: Permission denied\n"


def test_help_lists_every_option_and_builds_nothing(demo_sh):
    result = demo_sh("--help")

    assert result.returncode == 0
    assert result.stdout.startswith("usage: tools/demo.sh [-h] [--no-build] [--inch] [--library FILE] [--svg PATH]\n")
    assert [option for option in HELP_OPTIONS if f"\n  {option}" not in result.stdout] == []
    assert (result.stderr, result.built) == ("", False)


@pytest.mark.parametrize("arguments, error", [
    (["--colour"], "unrecognized arguments: --colour"),
    (["--no"], "unrecognized arguments: --no"),
    (["--library"], "argument --library: expected one argument"),
])
def test_an_unknown_option_is_refused_before_the_build(demo_sh, arguments, error):
    result = demo_sh(*arguments)

    assert result.returncode == 2
    assert result.stderr.splitlines()[-1] == f"tools/demo.sh: error: {error}"
    assert not result.built


def demo_py(tmp_path, *arguments):
    """tools/demo.py started in its own interpreter, its temporary folders in
    tmp_path/tmp."""
    (tmp_path / "tmp").mkdir(exist_ok=True)
    # As in a terminal, Ctrl-C interrupts it, also when the tests run where
    # interrupts are ignored (a job in the background), which it would inherit.
    return subprocess.Popen([sys.executable, str(DEMO_PY), "--svg", str(tmp_path / "top.svg"), *arguments],
                            cwd=tmp_path, env=dict(os.environ, TMPDIR=str(tmp_path / "tmp")),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))


def left_behind(tmp_path):
    return sorted(path.name for path in (tmp_path / "tmp").iterdir())


def summary(stdout):
    return stdout.split("\n\n")[0].splitlines()


def test_a_run_summarises_where_its_operations_are_and_leaves_no_folder(tmp_path):
    run = demo_py(tmp_path)
    stdout, stderr = run.communicate(timeout=120)

    assert (run.returncode, stderr) == (0, "")
    lines = summary(stdout)
    assert lines[1:7] == [
        "  Material:       the preset AL6061 (Al-Mg-Si)",
        "  Tool library:   Borvia demo/sample_tools.json (a copy of tools/demo/sample_tools.json)",
        "  Holes:          11 in the part, 10 recognised",
        "  Operations:     20: bore milling 2, centre drilling 3, chamfer 1, drilling 5, tap drilling 5, tapping 2, "
        "thread milling 2",
        "  Where:          4 folders: Drilling 6, Tapping H6 6, Thread Cutting 5, Bore Milling 2; "
        "in the setup itself: chamfer 1",
        "  Not machined:   T16 (no tool), U1 (blocked)",
    ]
    assert (tmp_path / "top.svg").read_text(encoding="utf-8").startswith("<svg")
    assert left_behind(tmp_path) == []


def test_a_run_that_fails_leaves_no_folder(tmp_path):
    (tmp_path / "none.json").write_text('{"data": [], "version": 28}')

    run = demo_py(tmp_path, "--library", "none.json")
    _, stderr = run.communicate(timeout=120)

    assert (run.returncode, stderr) == (1, "The run did not reach its final report; see the messages above.\n")
    assert left_behind(tmp_path) == []


@pytest.mark.parametrize("stop, status, stderr", [
    (signal.SIGINT, 130, "tools/demo.sh: interrupted\n"),
    (signal.SIGTERM, 143, ""),
], ids=["Ctrl-C", "terminated"])
def test_a_run_stopped_midway_leaves_no_folder(tmp_path, stop, status, stderr):
    # Writing the top view into a pipe nobody reads holds the run there.
    os.mkfifo(tmp_path / "top.svg")
    run = demo_py(tmp_path)
    deadline = time.monotonic() + 60
    while not left_behind(tmp_path) and time.monotonic() < deadline and run.poll() is None:
        time.sleep(0.01)
    if run.poll() is not None:
        pytest.fail("the demo ended before it was stopped: {}\n{}{}".format(run.returncode, *run.communicate()))
    assert left_behind(tmp_path) != []

    run.send_signal(stop)
    _, err = run.communicate(timeout=60)

    assert (run.returncode, err) == (status, stderr)
    assert left_behind(tmp_path) == []


@pytest.mark.skipif(not REAL_LIBRARIES.is_dir(), reason=f"the host's exported libraries are not at {REAL_LIBRARIES}")
@pytest.mark.parametrize("name", sorted(path.name for path in REAL_LIBRARIES.glob("*.json")))
def test_the_real_exports_run(tmp_path, name):
    run = demo_py(tmp_path, "--library", str(REAL_LIBRARIES / name))
    stdout, stderr = run.communicate(timeout=120)

    assert (run.returncode, stderr) == (0, "")
    assert f"  Tool library:   Borvia demo/{name} (a copy of {REAL_LIBRARIES / name})" in summary(stdout)


@pytest.mark.parametrize("name, listed", [
    ("Tools.JSON", "Tools.JSON.json"),
    (".mine.json", "mine.json"),
    ("Jo [Work].json", "Jo [Work].json"),
])
def test_a_library_under_any_name_is_listed_and_run(tmp_path, name, listed):
    (tmp_path / name).write_bytes(SAMPLE_LIBRARY.read_bytes())

    run = demo_py(tmp_path, "--library", name)
    stdout, stderr = run.communicate(timeout=120)

    assert (run.returncode, stderr) == (0, "")
    assert f"  Tool library:   Borvia demo/{listed} (a copy of {name})" in summary(stdout)


def test_output_nobody_reads_any_more_ends_the_run_quietly(tmp_path):
    run = demo_py(tmp_path)
    run.stdout.close()  # as "| head" does once it has its lines

    assert (run.wait(timeout=120), run.stderr.read()) == (128 + signal.SIGPIPE, "")
    assert left_behind(tmp_path) == []
