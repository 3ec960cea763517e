"""Every host member a command touches, made to raise and to answer none,
at its first call and at its last: the command ends in one of its messages
or quietly, never crashes, hangs or lets an error reach the host, and its
files change only through a save that succeeded.

Each command's cases run in a new interpreter (sweep_worker.py), one case
after another, so that a crash names the case it happened in.
"""

import json
import subprocess
import sys
from pathlib import Path

import pytest

from sweep_commands import COMMANDS

WORKER = Path(__file__).with_name("sweep_worker.py")
COMMAND_SECONDS = 240


def sweep(name):
    """(cases with their faults, the case running when the worker ended,
    the worker's exit status and error output)."""
    result = subprocess.run([sys.executable, str(WORKER), name], capture_output=True, text=True,
                            timeout=COMMAND_SECONDS)
    cases, running = [], None
    for line in result.stdout.splitlines():
        entry = json.loads(line)
        if "starting" in entry:
            running = entry["starting"]
        else:
            cases.append((entry["case"], entry["faults"]))
            running = None
    return cases, running, result.returncode, result.stderr


@pytest.mark.parametrize("name", sorted(COMMANDS))
def test_every_fault_ends_in_a_message_or_a_quiet_fallback(name):
    cases, running, status, errors = sweep(name)
    assert status == 0 and running is None, f"the sweep ended in {running!r} (status {status}):\n{errors}"
    clean_run, *faulty = cases
    assert clean_run == ("clean run", []), clean_run
    assert faulty, "the clean run touched no host member"
    failed = [(case, faults) for case, faults in faulty if faults]
    print(f"{name}: {len(faulty)} cases tried, {len(faulty) - len(failed)} passed")
    assert not failed, "\n".join(f"{case}: {faults}" for case, faults in failed)
