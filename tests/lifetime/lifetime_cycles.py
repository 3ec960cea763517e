"""Start and stop cycles and main runs repeated in one interpreter, with the
memory it holds measured before and after: resident memory and the number
of objects the garbage collector tracks, after a collection and with freed
heap memory handed back to the system.

    /usr/bin/python3 tests/lifetime/lifetime_cycles.py --cycles 200 --runs 100 --holes 1000

prints the figures as one JSON object. The lifetime tests run it with
smaller counts; bench/lifetime_bench.py with the full ones.
"""

import argparse
import ctypes
import gc
import json
import os
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path[:0] = [str(HERE.parent)]
from borvia_paths import ADDIN_DIR, STANDIN_DIR  # noqa: E402

sys.path[:0] = [str(ADDIN_DIR), str(STANDIN_DIR)]
os.environ["APPDATA"] = tempfile.mkdtemp(prefix="borvia-lifetime-")

import iso_threads  # noqa: E402
from addin_commands import COMMAND_ID_DRILL, COMMAND_ID_MATERIAL, COMMAND_ID_SEARCH, COMMAND_ID_SETTINGS  # noqa: E402
from testkit import host, libraries, parts, user  # noqa: E402

FAMILY_BOXES = ("createNormalDrillingOps", "createThreadCuttingOps", "createTappingOps", "createBoreMillingOps",
                "createChamferOps")
WARM_UP = 25
M8 = iso_threads.ISO_THREAD_RANGES["M8x1.25"][:2]
M10 = iso_threads.ISO_THREAD_RANGES["M10x1.5"][:2]
KINDS = [
    lambda body, x, y: parts.add_hole(body, x, y, [(0.68, None)], through=True),
    lambda body, x, y: parts.add_counterbore(body, x, y, 1.1, 0.65, 0.66),
    lambda body, x, y: parts.add_thread_hole(body, x, y, M8, depth=1.5),
    lambda body, x, y: parts.add_thread_hole(body, x, y, M10, depth=1.5),
    lambda body, x, y: parts.add_hole(body, x, y, [(3.0, None)], through=True),
]

try:
    _trim = ctypes.CDLL("libc.so.6").malloc_trim
except (OSError, AttributeError):
    _trim = None


def held_memory():
    """(resident kB, objects the garbage collector tracks), after a full
    collection with freed heap memory handed back."""
    gc.collect()
    if _trim is not None:
        _trim(0)
    with open("/proc/self/statm") as statm:
        resident_pages = int(statm.read().split()[1])
    return resident_pages * os.sysconf("SC_PAGE_SIZE") // 1024, len(gc.get_objects())


def write_library():
    libraries.write_library(os.environ["APPDATA"], "Shop/Tools.json", [
        libraries.spot_drill(10.0), libraries.drill(5.0), libraries.drill(6.6), libraries.drill(6.8),
        libraries.drill(8.5), libraries.tap(8.0, 1.25), libraries.thread_mill(7.5, 1.5),
        libraries.flat_end_mill(6.0), libraries.flat_end_mill(12.0)])


def start_stop_cycle():
    """Start, open and cancel every dialog, stop."""
    host.install("mm")
    user.start_addin()
    for command_id in (COMMAND_ID_DRILL, COMMAND_ID_SEARCH, COMMAND_ID_MATERIAL, COMMAND_ID_SETTINGS):
        user.press_cancel(user.click_command(command_id))
    user.stop_addin()


def main_run(plate):
    """Start, the main command with every family on and OK, stop."""
    state = host.install("mm")
    host.add_setup(state.cam, "Setup1", active=True, models=[plate])
    user.start_addin()
    command = user.click_command(COMMAND_ID_DRILL)
    for box in FAMILY_BOXES:
        user.click_button(command, box)
    user.select_item(command, "minThreadCut", "M10x1.5")
    command.commandInputs.itemById("chamferSpotDrillDia").value = "10"
    user.press_ok(command)
    report = state.ui.messages[-1].text
    user.stop_addin()
    if not report.startswith("Borvia completed"):
        raise AssertionError(f"the run ended with {report!r}")


def repeated(count, once):
    """Memory held after the first few calls of ``once`` (the caches' fill),
    then after half of ``count`` more and after all of them. A leak grows
    both halves alike; what the heap keeps of its high-water mark shows in
    the first half only."""
    for _ in range(WARM_UP):
        once()
    marks = [held_memory()]
    started = time.perf_counter()
    for half in (count // 2, count - count // 2):
        for _ in range(half):
            once()
        marks.append(held_memory())
    seconds = time.perf_counter() - started
    (kb_0, objects_0), (kb_1, objects_1), (kb_2, objects_2) = marks
    return {"count": count, "seconds": seconds, "resident_kb": [kb_0, kb_1, kb_2],
            "objects": [objects_0, objects_1, objects_2],
            "second_half_kb_per_call": (kb_2 - kb_1) / max(1, count - count // 2),
            "objects_growth": objects_2 - objects_0}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cycles", type=int, default=200)
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--holes", type=int, default=1000)
    arguments = parser.parse_args()
    time.sleep = lambda seconds: None  # the run's pauses between polls
    write_library()
    figures = {"start_stop": repeated(arguments.cycles, start_stop_cycle)}
    with host.unrecorded():
        plate = parts.make_hole_grid(arguments.holes, KINDS)
    figures["main_runs"] = repeated(arguments.runs, lambda: main_run(plate))
    figures["main_runs"]["holes"] = arguments.holes
    print(json.dumps(figures))


if __name__ == "__main__":
    main()
