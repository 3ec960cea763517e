"""Every host member a command touches, made to raise and to answer none,
at its first call and at its last: the command ends in one of its messages
or quietly, never crashes or hangs, lets no error reach the host but the
failed fetch of the application or its user interface that the input-changed
and execute handlers pass on, and its files change only through a save that
succeeded.

Each command's cases run in an interpreter of its own (sweep_worker.py), one
case after another, so that a crash names the case it happened in; the
commands' interpreters run side by side.
"""

import json
import subprocess
import sys
from pathlib import Path

import pytest

from sweep_commands import COMMANDS

WORKER = Path(__file__).with_name("sweep_worker.py")
COMMAND_SECONDS = 240


@pytest.fixture(scope="module")
def sweeps(tmp_path_factory):
    """Every command's worker, started at once, writing to files of its own
    (a pipe nobody reads yet would hold a worker up); name -> (process,
    output file, error file)."""
    folder = tmp_path_factory.mktemp("sweep")
    started = {}
    for n, name in enumerate(sorted(COMMANDS)):
        output, errors = (open(folder / f"{n}.{kind}", "w+") for kind in ("out", "err"))
        started[name] = (subprocess.Popen([sys.executable, str(WORKER), name], stdout=output, stderr=errors,
                                          text=True), output, errors)
    yield started
    for process, output, errors in started.values():
        if process.poll() is None:
            process.kill()
            process.wait()
        output.close()
        errors.close()


def outcome_of(process, output, errors):
    """(cases with their faults, the case running when the worker ended,
    the worker's exit status and error output)."""
    process.wait(timeout=COMMAND_SECONDS)
    output.seek(0)
    errors.seek(0)
    cases, running = [], None
    for line in output.read().splitlines():
        entry = json.loads(line)
        if "starting" in entry:
            running = entry["starting"]
        else:
            cases.append((entry["case"], entry["faults"]))
            running = None
    return cases, running, process.returncode, errors.read()


@pytest.mark.parametrize("name", sorted(COMMANDS))
def test_every_fault_ends_in_a_message_or_a_quiet_fallback(sweeps, name):
    cases, running, status, errors = outcome_of(*sweeps[name])
    assert status == 0 and running is None, f"the sweep ended in {running!r} (status {status}):\n{errors}"
    clean_run, *faulty = cases
    assert clean_run == ("clean run", []), clean_run
    assert faulty, "the clean run touched no host member"
    failed = [(case, faults) for case, faults in faulty if faults]
    print(f"{name}: {len(faulty)} cases tried, {len(faulty) - len(failed)} passed")
    assert not failed, "\n".join(f"{case}: {faults}" for case, faults in failed)
