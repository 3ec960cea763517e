"""Runs the fault sweep of one command and prints one JSON line per case.

    /usr/bin/python3 tests/sweep/sweep_worker.py "machine settings"

Run in its own interpreter, so that a crash ends only this command's sweep
and the line before it names the case. A case that runs longer than
CASE_SECONDS dumps every thread's trace and ends the interpreter.
"""

import faulthandler
import json
import os
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path[:0] = [str(HERE.parent)]
from borvia_paths import ADDIN_DIR, STANDIN_DIR  # noqa: E402

# The stand-ins of the optional modules are the run tests' own.
sys.path[:0] = [str(ADDIN_DIR), str(STANDIN_DIR), str(HERE), str(HERE.parent / "hole_commands")]
APPDATA = tempfile.mkdtemp(prefix="borvia-sweep-")
os.environ["APPDATA"] = APPDATA
DATA_FOLDER = os.path.join(APPDATA, "VantrelTools")

from adsk._host import RECORDER  # noqa: E402
from testkit import host, user  # noqa: E402

import materials  # noqa: E402
import sweep_cases  # noqa: E402
from sweep_commands import COMMANDS, write_data_files  # noqa: E402

CASE_SECONDS = 30
materials.USER_MATERIALS_PATH = os.path.join(DATA_FOLDER, "User_Materials.json")
time.sleep = lambda seconds: None  # the run's pauses between polls, not taken


def run_once(command, case=None):
    """One run of the command, with the case's fault during the user's
    steps only; (outcome, calls by member)."""
    outcome = sweep_cases.Outcome()
    write_data_files(DATA_FOLDER)
    state = command.prepare(APPDATA)
    outcome.files_before = sweep_cases.snapshot(DATA_FOLDER)
    RECORDER.counts.clear()
    shown_before = len(state.ui.messages)
    if case is not None:
        case.inject()

    def record(step, error):
        outcome.escaped, outcome.escaped_step = sweep_cases.describe_error(error), step

    try:
        command.run(state, record)
    finally:
        RECORDER.clear_faults()
    counts = dict(RECORDER.counts)
    outcome.messages = [(m.text, m.title) for m in state.ui.messages[shown_before:]]
    outcome.files_after = sweep_cases.snapshot(DATA_FOLDER)
    user.stop_addin()
    command.forget()
    host.reset()
    return outcome, counts


def main(name):
    command = COMMANDS[name]
    clean, counts = run_once(command)
    faults = sweep_cases.judge(sweep_cases.Case("none", "clean", 0), clean, command, clean.files_after)
    titles = tuple(title for _, title in clean.messages)
    if titles != command.clean_titles:
        faults.append(f"the clean run showed {clean.messages}, not messages titled {command.clean_titles}")
    sweep_cases.flush_line(json.dumps({"case": "clean run", "faults": faults, "members": len(counts)}))
    if faults:
        return
    for case in sweep_cases.cases_from(counts):
        sweep_cases.flush_line(json.dumps({"starting": case.label}))
        faulthandler.dump_traceback_later(CASE_SECONDS, exit=True)
        outcome, _ = run_once(command, case)
        faulthandler.cancel_dump_traceback_later()
        sweep_cases.flush_line(json.dumps({"case": case.label, "faults": sweep_cases.judge(case, outcome, command, clean.files_after)}))


if __name__ == "__main__":
    main(sys.argv[1])
