"""The main command's whole run on stand-in plates of 100, 1,000 and 5,000
holes, every operation family on.

Not a test and not run by CI: run it by hand after a build,

    /usr/bin/python3 bench/run_bench.py [--sizes 100 1000 5000] [--repeat 3]

The holes take turns: plain 6.8 mm, counterbored 11/6.6 mm, tapped M8x1.25
(tapping), tapped M10x1.5 (thread milling) and a 30 mm bore, with the
sample tool library of the demo. For each size it prints the time per hole
of each stage of the run (recognition, sorting, building, generation
polling), the host calls per hole and the share of the time spent outside
the stand-in. Each figure is the fastest of a few runs. The generation is
complete at its first poll, so the polling figure is the run's own cost.
"""

import argparse
import gc
import os
import shutil
import tempfile
import time
from pathlib import Path

from bench_host import PROJECT_DIR

os.environ["APPDATA"] = tempfile.mkdtemp(prefix="borvia-bench-")

import adsk.cam  # noqa: E402
import iso_threads  # noqa: E402
from adsk._host import RECORDER  # noqa: E402
from testkit import host, parts, user  # noqa: E402

SPACING_CM = 4.0
LIBRARY = "Bench/sample_tools.json"
FAMILY_BOXES = ("createNormalDrillingOps", "createThreadCuttingOps", "createTappingOps", "createBoreMillingOps",
                "createChamferOps")
BUILDERS = ("_helper_create_drilling_ops", "_helper_create_tap_drills", "_helper_create_tapping_ops",
            "_helper_create_thread_milling_ops", "_helper_create_bore_milling_ops", "_helper_create_chamfer_ops",
            "_get_folder_ops_list")
M8 = iso_threads.ISO_THREAD_RANGES["M8x1.25"][:2]
M10 = iso_threads.ISO_THREAD_RANGES["M10x1.5"][:2]
KINDS = [
    lambda body, x, y: parts.add_hole(body, x, y, [(0.68, None)], through=True),
    lambda body, x, y: parts.add_counterbore(body, x, y, 1.1, 0.65, 0.66),
    lambda body, x, y: parts.add_thread_hole(body, x, y, M8, depth=1.5),
    lambda body, x, y: parts.add_thread_hole(body, x, y, M10, depth=1.5),
    lambda body, x, y: parts.add_hole(body, x, y, [(3.0, None)], through=True),
]


def build_plate(hole_count):
    return parts.make_hole_grid(hole_count, KINDS, spacing=SPACING_CM, thickness=2.0)


class StageClock:
    """Timestamps of the run's stages, taken by wrappers around what the run
    calls: recognition, the first folder or builder call, generateToolpath."""

    def __init__(self, cam_core):
        self.marks = {}
        self.building_s = 0.0
        original = cam_core._helper_analyze_all_holes

        def recognition(*args, **kwargs):
            self.marks["recognition start"] = time.perf_counter()
            try:
                return original(*args, **kwargs)
            finally:
                self.marks["recognition end"] = time.perf_counter()

        cam_core._helper_analyze_all_holes = recognition
        for name in BUILDERS:
            setattr(cam_core, name, self._building(getattr(cam_core, name)))
        generate = adsk.cam.CAM.generateToolpath

        def generation(cam, operations):
            self.marks.setdefault("generation start", time.perf_counter())
            return generate(cam, operations)

        adsk.cam.CAM.generateToolpath = generation

    def _building(self, function):
        def timed(*args):
            self.marks.setdefault("building start", time.perf_counter())
            return function(*args)
        return timed


def one_run(cam_core, clock, hole_count, plate=None):
    """(seconds, stage seconds, host calls, share outside the stand-in,
    operations made, messages shown, calls by member) of one whole run on a
    plate of ``hole_count`` holes (built afresh unless given)."""
    state = host.install("mm")
    plate = plate if plate is not None else build_plate(hole_count)
    host.add_setup(state.cam, "Setup1", active=True, models=[plate])
    user.start_addin()
    command = user.click_command(cam_core.COMMAND_ID_DRILL)
    user.select_item(command, "toolLibrary", LIBRARY)
    for box in FAMILY_BOXES:
        user.click_button(command, box)
    user.select_item(command, "minThreadCut", "M10x1.5")
    user.select_item(command, "maxThreadCut", "M12x1.75")
    command.commandInputs.itemById("chamferSpotDrillDia").value = "10"
    clock.marks.clear()
    RECORDER.reset()
    gc.collect()
    gc.freeze()
    started = time.perf_counter()
    user.press_ok(command)
    ended = time.perf_counter()
    gc.unfreeze()
    m = clock.marks
    stages = {
        "recognition": m["recognition end"] - m["recognition start"],
        "sorting": m.get("building start", m.get("generation start", ended)) - m["recognition end"],
        "building": m.get("generation start", ended) - m.get("building start", m["recognition end"]),
        "generation polling": ended - m.get("generation start", ended),
    }
    by_member = dict(RECORDER.counts)
    calls = sum(by_member.values())
    total = ended - started
    outside = (total - RECORDER.seconds) / total
    operations = len(list(state.cam.setups[0].allOperations))
    messages = [message.text for message in state.ui.messages]
    user.stop_addin()
    return total, stages, calls, outside, operations, messages, by_member


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sizes", type=int, nargs="+", default=[100, 1000, 5000])
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--library", default=str(PROJECT_DIR / "tools" / "demo" / "sample_tools.json"),
                        help="the tool library (default: the demo's sample library)")
    arguments = parser.parse_args()

    from adsk.cam import local_library_folder

    target = Path(local_library_folder()) / LIBRARY
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(arguments.library, target)

    user.start_addin()
    import cam_core
    user.stop_addin()
    clock = StageClock(cam_core)

    per_hole = {}
    print(f"{'holes':>6} {'total µs/hole':>14} " + " ".join(f"{s:>19}" for s in
          ("recognition", "sorting", "building", "generation polling")) +
          f" {'host calls/hole':>16} {'outside stand-in':>17} {'operations':>10}")
    for size in arguments.sizes:
        best = min((one_run(cam_core, clock, size) for _ in range(arguments.repeat)), key=lambda r: r[0])
        total, stages, calls, outside, operations, messages, _ = best
        per_hole[size] = total / size
        print(f"{size:>6} {total / size * 1e6:>14.1f} " +
              " ".join(f"{stages[s] / size * 1e6:>19.1f}" for s in stages) +
              f" {calls / size:>16.1f} {outside:>16.0%} {operations:>10}")
        if not messages or not messages[-1].startswith("Borvia completed"):
            print(f"       the run ended with: {messages[-1:] or 'no message'}")
    if len(per_hole) > 1:
        smallest, largest = min(per_hole), max(per_hole)
        print(f"time per hole at {largest} / at {smallest}: {per_hole[largest] / per_hole[smallest]:.2f} "
              f"(goal: at most 1.3)")


if __name__ == "__main__":
    main()
