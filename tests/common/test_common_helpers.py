"""The shared helpers every module links, reached through a probe module."""

import os
import stat
import sys

import pytest
from adsk._host import RECORDER
from testkit import host

from borvia_paths import PROBES_DIR

sys.path.insert(0, str(PROBES_DIR))
import borvia_common_probe as probe  # noqa: E402


@pytest.mark.parametrize("value, text", [
    (50.0, "50.0"), (12000, "12000"), (0.00001, "1e-05"), (1e16, "1e+16"),
    (0.1 + 0.2, "0.30000000000000004"), (float("nan"), "nan"), (True, "True"),
])
def test_number_text_is_the_interpreters(value, text):
    assert probe.number_text(value) == text


@pytest.mark.parametrize("value, decimals, expected", [
    (2.675, 2, 2.67),      # the stored double lies below the half
    (0.125, 2, 0.12),      # exactly half: to the even digit
    (0.375, 2, 0.38),
    (5.0355, 3, round(5.0355, 3)),
])
def test_round_to_is_half_even_on_the_stored_double(value, decimals, expected):
    assert probe.round_to(value, decimals) == expected


def test_round_whole_gives_an_int():
    assert [probe.round_whole(v) for v in (2.5, 3.5, -0.5)] == [2, 4, 0]
    assert type(probe.round_whole(2.5)) is int


def test_fixed_text_and_float_parsing_follow_the_interpreter():
    assert probe.fixed_text(2.675, 2) == "2.67"
    assert probe.fixed_text(1e-7, 3) == "0.000"
    assert probe.parse_float(" 1_000.5 ") == 1000.5
    assert probe.parse_float("inf") == float("inf")
    with pytest.raises(ValueError):
        probe.parse_float("1,5")
    # A text no UTF-8 can carry is still the interpreter's to refuse.
    with pytest.raises(ValueError, match="could not convert string to float"):
        probe.parse_float("1\ud800")


def test_replace_file_writes_whole_file_and_leaves_no_temporary(tmp_path):
    target = tmp_path / "store.json"
    target.write_text("old")
    probe.replace_file(str(target), b"new contents\r\n")
    assert target.read_bytes() == b"new contents\r\n"
    assert os.listdir(tmp_path) == ["store.json"]


@pytest.mark.permissions
def test_failed_replace_keeps_old_file_and_raises_os_error(tmp_path):
    target = tmp_path / "store.json"
    target.write_text("old")
    tmp_path.chmod(stat.S_IRUSR | stat.S_IXUSR)
    try:
        with pytest.raises(PermissionError) as caught:
            probe.replace_file(str(target), b"new")
    finally:
        tmp_path.chmod(stat.S_IRWXU)
    assert "Permission denied" in str(caught.value)
    assert target.read_text() == "old"
    assert os.listdir(tmp_path) == ["store.json"]


def test_replace_into_missing_folder_raises_with_the_systems_text(tmp_path):
    with pytest.raises(FileNotFoundError, match="No such file or directory"):
        probe.replace_file(str(tmp_path / "absent" / "store.json"), b"x")


def test_read_whole_file_missing_raises_file_not_found(tmp_path):
    with pytest.raises(FileNotFoundError):
        probe.read_whole_file(str(tmp_path / "none.json"))


def test_keep_unreadable_file_copies_it_aside(tmp_path):
    target = tmp_path / "User_Materials.json"
    target.write_bytes(b'{"a": 1,}')
    kept = probe.keep_unreadable_file(str(target))
    assert os.path.basename(kept).startswith("User_Materials.json.unreadable-")
    assert open(kept, "rb").read() == b'{"a": 1,}'
    assert target.read_bytes() == b'{"a": 1,}'
    second = probe.keep_unreadable_file(str(target))
    assert second != kept and os.path.exists(kept)


@pytest.mark.permissions
def test_a_second_copy_kept_in_the_same_second_gets_its_own_name(tmp_path):
    # A kept file that this user cannot read must still count as a name taken.
    target = tmp_path / "machine_settings.json"
    for attempt in range(3):
        kept = []
        for contents in (b"first hand edit", b"second hand edit"):
            target.unlink(missing_ok=True)  # as a save's rename would replace it
            target.write_bytes(contents)
            target.chmod(0)
            kept.append(probe.keep_unreadable_file(str(target)))
        stamps = {name.split(".unreadable-")[1][:15] for name in kept}
        if len(stamps) == 1:
            break
    for name in kept:
        os.chmod(name, stat.S_IRUSR)
    assert kept[0] != kept[1]
    assert [open(name, "rb").read() for name in kept] == [b"first hand edit", b"second hand edit"]


def test_own_module_folder_is_the_modules_folder():
    assert probe.own_module_folder() == os.path.dirname(os.path.realpath(probe.__file__))


class RecordingUi:
    def __init__(self):
        self.texts = []

    def messageBox(self, text):
        self.texts.append(text)


def failing_body():
    raise ValueError("bad value")


def test_guarded_shows_phase_with_the_formatted_trace_and_falls_back():
    ui = RecordingUi()
    assert probe.guarded("Hole Analysis Failed:\n{}", ui, failing_body) == "fallback"
    [text] = ui.texts
    assert text.startswith("Hole Analysis Failed:\nTraceback (most recent call last):\n")
    assert 'in failing_body\n    raise ValueError("bad value")\n' in text
    assert text.endswith("ValueError: bad value\n")


def test_guarded_appends_trace_without_placeholder_and_formats_cpp_errors():
    ui = RecordingUi()
    probe.guarded("Failed to save settings:\n", ui, lambda: probe.raise_cpp("broken"))
    assert ui.texts[0].startswith("Failed to save settings:\nTraceback")
    assert ui.texts[0].endswith("RuntimeError: broken\n")


def test_guarded_shows_an_error_text_that_holds_an_unpaired_surrogate_with_its_escape():
    # A host's error may quote a name as it is, which no UTF-8 carries.
    def body():
        raise ValueError("no setup 'Op \ud800'")

    ui = RecordingUi()
    assert probe.guarded("X:\n{}", ui, body) == "fallback"
    assert ui.texts[0].endswith("ValueError: no setup 'Op \\ud800'\n")


def test_guarded_without_ui_or_with_failing_box_shows_nothing_and_does_not_raise():
    class BrokenUi:
        def messageBox(self, text):
            raise RuntimeError("host gone")

    assert probe.guarded("X:\n{}", None, failing_body) == "fallback"
    assert probe.guarded("X:\n{}", BrokenUi(), failing_body) == "fallback"
    assert probe.guarded("X:\n{}", RecordingUi(), lambda: 7) == 7


def test_failed_rename_removes_the_new_file_even_as_root(tmp_path):
    # A folder in the file's place makes the final rename fail for any user.
    blocker = tmp_path / "store.json"
    blocker.mkdir()
    (blocker / "inside").write_text("kept")
    with pytest.raises(OSError):
        probe.replace_file(str(blocker), b"new")
    assert sorted(os.listdir(tmp_path)) == ["store.json"]
    assert (blocker / "inside").read_text() == "kept"


def raise_interrupt():
    raise KeyboardInterrupt


def raise_exit():
    raise SystemExit(3)


@pytest.mark.parametrize("body, kind", [(raise_interrupt, KeyboardInterrupt), (raise_exit, SystemExit)])
def test_interrupts_and_exits_pass_through_every_catch_all(body, kind):
    ui = RecordingUi()
    with pytest.raises(kind):
        probe.guarded("X:\n{}", ui, body)
    with pytest.raises(kind):
        probe.fallback_silently(body)
    assert ui.texts == []


def test_an_interrupt_inside_the_failure_box_passes_on():
    class InterruptedUi:
        def messageBox(self, text):
            raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        probe.guarded("X:\n{}", InterruptedUi(), failing_body)


def test_silent_fallback_shows_nothing_and_answers_the_fallback():
    assert probe.fallback_silently(failing_body) == "fallback"
    assert probe.fallback_silently(lambda: probe.raise_cpp("broken")) == "fallback"
    assert probe.fallback_silently(lambda: 7) == 7


def test_late_user_interface_is_fetched_only_at_a_failure(host_state):
    assert probe.guarded("X:\n{}", "late", lambda: 7) == 7
    assert RECORDER.count("Application.userInterface") == 0
    assert probe.guarded("X:\n{}", "late", failing_body) == "fallback"
    assert RECORDER.count("Application.userInterface") == 1
    [message] = host_state.ui.messages
    assert message.text.startswith("X:\nTraceback") and message.title == ""


@pytest.mark.parametrize("break_host", [
    lambda state: host.app_get_raises(),
    lambda state: host.change(state.app, "userInterface", None),
], ids=["get raises", "no user interface"])
def test_late_user_interface_the_host_cannot_give_shows_nothing(host_state, break_host):
    break_host(host_state)
    assert probe.guarded("X:\n{}", "late", failing_body) == "fallback"
    assert host_state.ui.messages == []


def test_named_message_keeps_the_name_as_written():
    ui = RecordingUi()
    probe.guarded("Failed for:\n", ui, failing_body, name="Tap {}")
    assert ui.texts[0].startswith("Failed for:\nTap {}\n\nTraceback (most recent call last):\n")
    assert ui.texts[0].endswith("ValueError: bad value\n")


class Refusing:
    """A value whose every comparison, truth and membership test raises."""

    def __eq__(self, other):
        raise ValueError("no ==")

    def __bool__(self):
        raise ValueError("no truth")

    def __contains__(self, item):
        raise ValueError("no in")

    __hash__ = None


@pytest.mark.parametrize("call, expected", [
    (lambda: probe.truthy([]), False),
    (lambda: probe.truthy(0.0), False),
    (lambda: probe.truthy("0"), True),
    (lambda: probe.equals(1, 1.0), True),
    (lambda: probe.equals(float("nan"), float("nan")), False),
    (lambda: probe.contains("1 1/2-6 UNC", "1/2"), True),
    (lambda: probe.contains({"M12": 1}, "M1"), False),
    (lambda: probe.sorted(["b", "B", "a"]), ["B", "a", "b"]),
    (lambda: probe.sorted(["x2", "y1", "z2", "w1"], key=lambda t: t[1]), ["y1", "w1", "x2", "z2"]),
], ids=["empty list", "zero", "text zero", "int and float", "nan", "text part", "dict key",
        "code points", "stable by key"])
def test_interpreter_operations_answer_as_the_interpreter(call, expected):
    assert call() == expected


@pytest.mark.parametrize("call, text", [
    (lambda: probe.truthy(Refusing()), "no truth"),
    (lambda: probe.equals(Refusing(), 1), "no =="),
    (lambda: probe.contains(Refusing(), 1), "no in"),
], ids=["truth", "equality", "membership"])
def test_interpreter_operations_pass_the_values_own_error_on(call, text):
    with pytest.raises(ValueError, match=text):
        call()
