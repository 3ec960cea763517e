"""The mechanics of the fault sweep: which host members a clean run of a
command touches, one fault per case on one of them, and the verdict on how
the command ended.

A case makes one member ("Class.member" as the stand-in counts it) raise,
or answer none, from its first call on or from the last call the clean run
made of it. The command must end in one of the messages its dialogs and
entry points show (the catch-alls included) or quietly; no error may reach
the host but those a command passes on (``Command.passes_on``); the data
folder must be as it was unless a save reported success.
"""

import os
import sys
from dataclasses import dataclass, field

import adsk._app
from adsk._host import _HOST_CLASSES, RECORDER, HostError


def _none_answer(member):
    """What "answer none" means for a member: none, or for the collection
    protocols the empty answer a host collection gives (the host never
    answers none to iteration, len or truth)."""
    if member == "__iter__":
        return iter(())
    return {"__len__": 0, "__bool__": False}.get(member)


def _host_class(name):
    found = [klass for klass in _HOST_CLASSES if klass.__name__ == name]
    if len(found) != 1:
        raise LookupError(f"no single stand-in class named {name!r}: {found}")
    return found[0]


def target_of(key):
    """(object or class to inject on, member) of a counted key."""
    if key == "doEvents":
        return adsk._app.doEvents, "doEvents"
    class_name, member = key.split(".", 1)
    return _host_class(class_name), member


@dataclass(frozen=True)
class Case:
    member: str
    mode: str  # "raise" or "none"
    from_call: int

    @property
    def label(self):
        return f"{self.member} {self.mode} from call {self.from_call}"

    def inject(self):
        target, member = target_of(self.member)
        if self.mode == "raise":
            RECORDER.inject(target, member, from_call=self.from_call,
                            error=HostError(f"injected fault in {self.member}"))
        else:
            RECORDER.inject(target, member, from_call=self.from_call, returns=_none_answer(member))


def cases_from(counts):
    """Every case for the members a clean run called: each member raising
    and answering none, from its first call and from its last."""
    cases = []
    for member in sorted(counts):
        calls = counts[member]
        for mode in ("raise", "none"):
            for from_call in sorted({1, calls}):
                cases.append(Case(member, mode, from_call))
    return cases


def snapshot(folder):
    """Every file under ``folder`` by relative path, with its bytes."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as handle:
                files[os.path.relpath(path, folder)] = handle.read()
    return files


@dataclass
class Outcome:
    """What one run of a command left: the messages shown, the error that
    reached the host (as text) and at which step, the data folder before and
    after."""

    messages: list = field(default_factory=list)
    escaped: str = ""
    escaped_step: str = ""
    files_before: dict = field(default_factory=dict)
    files_after: dict = field(default_factory=dict)


# The members through which a command shows its messages: with one of them
# failing, a save that succeeded cannot be reported.
SHOWING_MEMBERS = ("Application.get", "Application.userInterface", "UserInterface.messageBox")


def judge(case, outcome, command, clean_files):
    """The faults found in one outcome (none: the case passed). A save that
    could not be reported must have written what the clean run wrote."""
    faults = []
    if outcome.escaped and not command.passes_on(case, outcome.escaped_step, outcome.escaped):
        faults.append(f"an error reached the host at {outcome.escaped_step}: {outcome.escaped}")
    for text, title in outcome.messages:
        if not command.allows(text, title):
            faults.append(f"unexpected message {title!r}: {text!r}")
    changed = sorted(path for path in set(outcome.files_before) | set(outcome.files_after)
                     if outcome.files_before.get(path) != outcome.files_after.get(path))
    saved = any(command.reports_save(text, title) for text, title in outcome.messages) or (
        case.member in SHOWING_MEMBERS and outcome.files_after == clean_files)
    if changed and not saved:
        faults.append(f"files changed without a reported save: {changed}")
    if saved:
        faults.extend(f"a reported save left {problem}" for problem in command.bad_saves(outcome.files_after))
    return faults


def describe_error(error):
    return f"{type(error).__name__}: {error}"


def flush_line(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()
