"""What the add-in keeps alive: after stop_addin no handler object it
made, and repeated starts, stops and main runs that leave the memory the
interpreter holds flat (lifetime_cycles.py, in an interpreter of its own)."""

import gc
import json
import os
import subprocess
import sys
import weakref
from pathlib import Path

import pytest

import cam_core
from addin_commands import COMMAND_ID_DRILL, COMMAND_ID_MATERIAL, COMMAND_ID_SEARCH, COMMAND_ID_SETTINGS
from testkit import host, libraries, parts, user

CYCLES = Path(__file__).with_name("lifetime_cycles.py")


def live_handlers():
    """The event-handler objects of the add-in's modules still alive."""
    gc.collect()
    return [obj for obj in gc.get_objects()
            if type(obj).__name__.endswith("Handler") and type(obj).__module__ in ("hole_commands", "cam_core")]


def use_every_command(state):
    """Each dialog opened, an input changed, then OK or Cancel; the main
    command run to its end. Answers weak references to every handler the
    add-in keeps."""
    plate = parts.make_plate((6.0, 4.0), 1.0)
    parts.add_hole(plate, 2.0, 2.0, [(0.68, None)], through=True)
    host.add_setup(state.cam, "Setup1", active=True, models=[plate])
    main = user.click_command(COMMAND_ID_DRILL)
    user.click_button(main, "createNormalDrillingOps")
    user.press_ok(main)
    user.press_ok(user.click_command(COMMAND_ID_SEARCH))
    editor = user.click_command(COMMAND_ID_MATERIAL)
    user.select_item(editor, "materialList", "AL6061 (Al-Mg-Si)")
    user.press_cancel(editor)
    settings = user.click_command(COMMAND_ID_SETTINGS)
    user.click_button(settings, "peckAddRowBtn")
    user.press_cancel(settings)
    return [weakref.ref(handler) for handler in cam_core._handlers]


def test_after_stop_no_handler_the_add_in_made_stays_alive(start, appdata, monkeypatch):
    monkeypatch.setattr("time.sleep", lambda seconds: None)
    libraries.write_library(appdata, "Shop/Drills.json", [libraries.drill(6.8)])
    state = start()
    kept = use_every_command(state)
    assert state.ui.messages[-1].text.startswith("Borvia completed"), state.ui.messages
    # one command-created handler, two for each dialog but the searcher's one
    assert len(kept) == 1 + 2 + 1 + 2 + 2

    user.stop_addin()

    assert cam_core._handlers == []
    assert [ref() for ref in kept if ref() is not None] == []
    assert live_handlers() == []


def test_a_second_start_without_stop_keeps_both_handlers_until_the_stop(start):
    start()
    user.start_addin()
    kept = [weakref.ref(handler) for handler in cam_core._handlers]
    assert len(kept) == 2 and all(ref() is not None for ref in kept)

    user.stop_addin()

    assert [ref() for ref in kept if ref() is not None] == [] and live_handlers() == []


@pytest.fixture(scope="module")
def cycled():
    """The figures of 60 start and stop cycles and 20 main runs on a plate
    of 1,000 holes."""
    environment = dict(os.environ)
    if "ASAN_OPTIONS" in environment:
        # The sanitizer's allocator holds freed memory back for a while to
        # catch late uses: without that, what it holds is what is in use.
        environment["ASAN_OPTIONS"] += ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"
    result = subprocess.run([sys.executable, str(CYCLES), "--cycles", "60", "--runs", "20", "--holes", "1000"],
                            capture_output=True, text=True, timeout=600, env=environment)
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


# A leak of one object every few calls, or of a few dozen bytes a hole,
# crosses these bounds; the heap's own ups and downs stay well inside.
@pytest.mark.parametrize("phase, kb_per_call", [("start_stop", 8.0), ("main_runs", 32.0)])
def test_repeated_use_leaves_memory_flat(cycled, phase, kb_per_call):
    figures = cycled[phase]
    assert figures["objects_growth"] < figures["count"] / 4, figures
    assert figures["second_half_kb_per_call"] < kb_per_call, figures
