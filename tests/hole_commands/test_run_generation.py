"""The main command's run, last stage: toolpath generation behind a progress
dialog polled with the host's event processing, the cancel, the clean-up of
failed toolpaths through path_sweeper, and the final report."""

import adsk
import pytest
from adsk.cam import GenerateToolpathFuture
from adsk.core import LOG, ProgressDialog
from testkit import host, parts

from addin_commands import messages
from hole_commands_helpers import folder_tree, run_main_command

DRILLING = "createNormalDrillingOps"
NOTHING_CREATED = "No operations created. Check selections, hole types, and tool availability."


def plate_with_holes(count):
    plate = parts.make_plate(size=(2.0 * count + 2.0, 4.0))
    for n in range(count):
        parts.add_hole(plate, 2.0 + 2.0 * n, 2.0, [(0.68, None)], through=True)
    return plate


@pytest.fixture
def generation_run(start, library, builders, sleeps):
    """generation_run(holes=3, **set_generation options): a drilling run over
    a plate of that many plain holes, one operation each."""

    def run(holes=3, **generation):
        state = start()
        host.add_setup(state.cam, "Setup1", active=True, models=[plate_with_holes(holes)])
        host.set_generation(state.cam, **generation)
        run_main_command(ticks=(DRILLING,))
        return state

    return run


def made_operations(state):
    return list(state.cam.setups[0].allOperations)


@pytest.mark.parametrize("polls, values", [
    (0, []),
    (1, [2]),
    (3, [2, 4, 6]),
    (49, list(range(2, 100, 2))),
    (51, list(range(2, 100, 2)) + [0, 2]),
])
def test_the_progress_dialog_is_polled_until_generation_completes(generation_run, sleeps, polls, values):
    state = generation_run(polls=polls)

    (dialog,) = state.ui.progress_dialogs
    assert dialog.shows == [("Generating 3 Toolpaths", "Please wait...", 0, 100)]
    assert dialog.values == values
    assert dialog.hides == 1
    assert host.count("doEvents") == polls and sleeps == [0.007] * polls
    (generated,) = LOG.of("generateToolpath")
    assert generated["operations"] == made_operations(state)
    assert messages(state) == [("Borvia completed: 3 operation(s) created!", "")]


def test_each_pass_processes_host_events_before_it_sleeps(generation_run, sleeps):
    generation_run(polls=2)
    kinds = [entry.kind for entry in LOG.entries if entry.kind.startswith(("progress", "doEvents"))]
    assert kinds == ["progress.show", "progress.value", "doEvents", "progress.value", "doEvents", "progress.hide"]


def test_generation_completing_through_host_events(generation_run, sleeps):
    state = generation_run(do_events=4)
    assert state.ui.progress_dialogs[0].values == [2, 4, 6, 8]
    assert messages(state) == [("Borvia completed: 3 operation(s) created!", "")]


@pytest.mark.parametrize("cancel_on_read", [1, 3])
def test_a_cancel_hides_the_dialog_and_ends_without_clean_up_or_report(start, library, builders, sleeps, sweeper,
                                                                       cancel_on_read):
    fake_sweeper = sweeper()
    state = start()
    host.add_setup(state.cam, "Setup1", active=True, models=[plate_with_holes(2)])
    host.set_generation(state.cam, never=True)
    state.ui.progress_cancel_on_read = cancel_on_read
    run_main_command(ticks=(DRILLING,))

    (dialog,) = state.ui.progress_dialogs
    assert dialog.values == [2, 4][:cancel_on_read - 1]
    assert dialog.hides == 1
    assert messages(state) == [] and fake_sweeper.calls == []
    assert folder_tree(state.cam.setups[0].operations) == [("Drilling", ["_helper_create_drilling_ops"] * 2)]


def test_nothing_created_starts_no_generation(generation_run, builders):
    builders.results["_helper_create_drilling_ops"] = []
    state = generation_run()

    assert messages(state) == [(NOTHING_CREATED, "")]
    assert state.ui.progress_dialogs == [] and LOG.of("generateToolpath") == []
    assert host.count("UserInterface.createProgressDialog") == 0


@pytest.mark.parametrize("answer, failing, report", [
    ([], None, "Borvia completed: 4 operation(s) created!"),
    (None, None, "Borvia completed: 4 operation(s) created!"),
    (None, {0, 2, 3}, "Borvia completed: 4 operation(s) created!\n(3 error operation(s) removed automatically)"),
    (["x"], None, "Borvia completed: 4 operation(s) created!\n(1 error operation(s) removed automatically)"),
])
def test_the_clean_up_note_counts_what_path_sweeper_removed(start, library, builders, sleeps, sweeper, answer,
                                                            failing, report):
    fake_sweeper = sweeper(answer)
    state = start()
    host.add_setup(state.cam, "Setup1", active=True, models=[plate_with_holes(4)])
    positions = {}
    host.set_generation(state.cam, fails=lambda op: positions.setdefault(op, len(positions)) in (failing or ()))
    run_main_command(ticks=(DRILLING,))

    assert fake_sweeper.calls == [state.cam]
    assert messages(state) == [(report, "")]
    assert len(made_operations(state)) == 4 - len(failing or ())


def test_without_path_sweeper_the_report_has_no_note(generation_run, hole_commands):
    assert hole_commands.sweeper is None
    state = generation_run(fails=lambda op: True)
    assert messages(state) == [("Borvia completed: 3 operation(s) created!", "")]
    assert len(made_operations(state)) == 3


@pytest.mark.parametrize("member", ["generateToolpath", "createProgressDialog"])
def test_a_failing_host_call_ends_in_the_catch_all_keeping_the_operations(start, library, builders, sleeps,
                                                                          member):
    state = start()
    host.add_setup(state.cam, "Setup1", active=True, models=[plate_with_holes(2)])
    host.fail(state.cam if member == "generateToolpath" else state.ui, member)
    run_main_command(ticks=(DRILLING,))

    ((text, title),) = messages(state)
    assert text.startswith("Command Execution Failed:\n") and "HostError" in text
    assert len(made_operations(state)) == 2


@pytest.mark.parametrize("target, member, from_call, values", [
    (adsk.doEvents, "doEvents", 2, [2, 4]),
    (GenerateToolpathFuture, "isGenerationCompleted", 3, [2, 4]),
    (ProgressDialog, "wasCancelled", 2, [2]),
    (ProgressDialog, "progressValue=", 3, [2, 4]),
])
def test_a_failing_poll_hides_the_dialog_then_ends_in_the_catch_all(start, library, builders, sleeps, sweeper,
                                                                     target, member, from_call, values):
    fake_sweeper = sweeper()
    state = start()
    host.add_setup(state.cam, "Setup1", active=True, models=[plate_with_holes(2)])
    host.set_generation(state.cam, polls=5)
    host.fail(target, member, from_call=from_call)
    run_main_command(ticks=(DRILLING,))

    ((text, _),) = messages(state)
    assert text.startswith("Command Execution Failed:\n") and text.endswith(f"injected fault in {member}\n")
    (dialog,) = state.ui.progress_dialogs
    assert dialog.values == values and dialog.hides == 1 and fake_sweeper.calls == []
    kinds = [entry.kind for entry in LOG.entries if entry.kind in ("progress.hide", "messageBox")]
    assert kinds == ["progress.hide", "messageBox"]
    assert len(made_operations(state)) == 2


def test_a_hide_that_fails_after_a_failing_poll_leaves_the_polls_failure_to_tell(start, library, builders,
                                                                                 sleeps):
    state = start()
    host.add_setup(state.cam, "Setup1", active=True, models=[plate_with_holes(2)])
    host.set_generation(state.cam, polls=5)
    host.fail(adsk.doEvents, "doEvents", from_call=2)
    host.fail(ProgressDialog, "hide")
    run_main_command(ticks=(DRILLING,))

    ((text, _),) = messages(state)
    assert text.startswith("Command Execution Failed:\n") and text.endswith("injected fault in doEvents\n")
    assert host.count("ProgressDialog.hide") == 1


@pytest.mark.parametrize("from_call", [1, 2, 3], ids=["nothing-created test", "progress title", "report"])
def test_a_count_that_is_no_number_ends_in_the_catch_all(start, library, builders, sleeps, from_call):
    from adsk.core import ObjectCollection

    state = start()
    host.add_setup(state.cam, "Setup1", active=True, models=[plate_with_holes(2)])
    host.answer(ObjectCollection, "count", None, from_call=from_call, calls=1)
    run_main_command(ticks=(DRILLING,))

    ((text, _),) = messages(state)
    assert text.startswith("Command Execution Failed:\n") and "TypeError" in text
    assert len(made_operations(state)) == 2
