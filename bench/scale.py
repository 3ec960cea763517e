"""Scale: recognition, the builders and the whole run on stand-in parts of
100, 1,000 and 5,000 holes, every family on, in one command.

Not a test and not run by CI: run it by hand after a build,

    /usr/bin/python3 bench/scale.py [--sizes 100 1000 5000] [--repeat 3] [--calls]

It runs the three benchmarks beside it (recognition_bench.py,
builders_bench.py, run_bench.py) with the same sizes, each printing what it
prints on its own (time per hole, host calls by member against the steps
as written, the share of the time outside the stand-in), then the whole
run's host calls per hole, in all beside the steps as written (the
recognition's and the builders' steps as written on the run's own plate and
library, with the run's own calls) and by member against them, and ends
with the goals: time per hole at the largest size within 1.3 times that at
the smallest, for each of the three, and at most 40 host calls per hole for
the whole run at the largest size.
"""

import argparse
import shutil
import sys
from collections import Counter
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import bench_host  # noqa: E402
import builders_bench  # noqa: E402
import recognition_bench  # noqa: E402
import run_bench  # noqa: E402

import adsk.cam  # noqa: E402
import adsk.core  # noqa: E402
from testkit import host, user  # noqa: E402

GOAL = 1.3
CALLS_GOAL = 40  # host calls per hole of the whole run
LIBRARY_URL = "toollibraryroot://Local/" + run_bench.LIBRARY
CHAMFER_SPOT_DRILL_CM = 1.0


def recognition(sizes, repeat):
    recognition_bench.BOOKKEEPING_S = bench_host.bookkeeping_per_call()
    per_hole = {}
    for size in sizes:
        result = recognition_bench.bench(size, 1, False, repeat)
        per_hole[size] = result["per_hole_us"]
        print(f"  {size} holes: {result['per_hole_us']:.1f} us per hole; "
              f"{result['outside']:.0%} of the time outside the stand-in "
              f"({result['bookkeeping']:.0%} its call bookkeeping); "
              f"members read more often than the steps: {', '.join(result['over']) or 'none'}")
        recognition_bench.print_calls(result, size)
    return per_hole


def builders(sizes, repeat):
    bookkeeping_s = bench_host.bookkeeping_per_call()
    per_hole = {}
    for size in sizes:
        result = builders_bench.bench(size, repeat, bookkeeping_s)
        per_hole[size] = result["per_hole_us"]
        print(f"  {size} holes, {result['operations']} operations: {result['per_hole_us']:.1f} us per hole; "
              f"{result['outside']:.0%} of the time outside the stand-in "
              f"({result['bookkeeping']:.0%} its call bookkeeping); "
              f"members read more often than the steps: {', '.join(result['over']) or 'none'}")
        builders_bench.print_calls(result)
    return per_hole


def run_steps_as_written(cam_core, plate):
    """Host calls by member of the recognition's and the builders' steps as
    written, on the run's plate, library, preset and thread window."""
    state = host.install("mm")
    setup = host.add_setup(state.cam, "Steps as written", active=True, models=[plate])
    with host.unrecorded():
        context = cam_core._helper_get_cam_context(state.app)
        z_axis, to_wcs = context["setup_z_axis"], context["modelToWcsTransform"]
        records = cam_core._helper_analyze_all_holes(setup, setup.models, z_axis, to_wcs, state.ui, [])
        library = adsk.cam.CAMManager.get().libraryManager.toolLibraries.toolLibraryAtURL(
            adsk.core.URL.create(LIBRARY_URL))
        spot_drill = builders_bench.query(library, ("tool_type", "spot drill"),
                                          ("tool_diameter", CHAMFER_SPOT_DRILL_CM))[0].tool
    preset = builders_bench.materials.get_merged_material_db()[builders_bench.PRESET]
    written = Counter(bench_host.recorded(
        lambda: recognition_bench.steps_as_written(setup.models, z_axis, to_wcs, []))[3])
    written.update(bench_host.recorded(lambda: builders_bench.run_builders(
        builders_bench.StepsAsWritten, setup, library, preset, state.ui, builders_bench.families(records),
        spot_drill))[3])
    return written


def steps_total(by_member, written):
    """Host calls of the whole run with the recognition and the builders
    following their steps as written: those steps' calls and the run's own."""
    own = sum(n for member, n in by_member.items() if bench_host.steps_member(member) not in written)
    return sum(written.values()) + own


def whole_run(sizes, repeat, show_calls, library_file):
    target = Path(adsk.cam.local_library_folder()) / run_bench.LIBRARY
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(library_file, target)
    user.start_addin()
    import cam_core
    user.stop_addin()
    clock = run_bench.StageClock(cam_core)
    per_hole, calls_per_hole = {}, {}
    for size in sizes:
        with host.unrecorded():
            plate = run_bench.build_plate(size)
        runs = [run_bench.one_run(cam_core, clock, size, plate) for _ in range(repeat)]
        total, stages, calls, outside, operations, messages, by_member = min(runs, key=lambda run: run[0])
        per_hole[size] = total / size * 1e6
        calls_per_hole[size] = calls / size
        written = run_steps_as_written(cam_core, plate)
        print(f"  {size} holes, {operations} operations: {per_hole[size]:.1f} us per hole ("
              + ", ".join(f"{stage} {seconds / size * 1e6:.1f}" for stage, seconds in stages.items())
              + f"); {calls / size:.1f} host calls per hole (the steps as written: "
              f"{steps_total(by_member, written) / size:.1f}); {outside:.0%} of the time outside the stand-in")
        if not messages or not messages[-1].startswith("Borvia completed"):
            print(f"    the run ended with: {messages[-1:] or 'no message'}")
        over = bench_host.read_more_often(by_member, written, only_written=True)
        print(f"    members read more often than the recognition's and builders' steps: {', '.join(over) or 'none'}")
        if show_calls:
            print(f"    {'member':36} {'per hole':>9} {'steps':>9}")
            for member in sorted(set(by_member) | set(written)):
                if member in written:
                    steps = f"{written[member] / size:9.2f}"
                elif bench_host.steps_member(member) in written:
                    steps = f"{'(' + bench_host.steps_member(member).split('.')[1] + ')':>9}"
                else:
                    steps = f"{'(run)':>9}"
                print(f"    {member:36} {by_member.get(member, 0) / size:9.2f} {steps}")
    return per_hole, calls_per_hole


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", type=int, nargs="+", default=[100, 1_000, 5_000])
    parser.add_argument("--repeat", type=int, default=3, help="runs per size; the fastest counts")
    parser.add_argument("--calls", action="store_true", help="the whole run's host calls per hole by member")
    parser.add_argument("--library", default=str(bench_host.PROJECT_DIR / "tools" / "demo" / "sample_tools.json"),
                        help="the whole run's tool library (default: the demo's sample library)")
    arguments = parser.parse_args()
    results = {}
    print("Recognition (one body):")
    results["recognition"] = recognition(arguments.sizes, arguments.repeat)
    print("Builders:")
    results["builders"] = builders(arguments.sizes, arguments.repeat)
    print("Whole run:")
    results["whole run"], calls_per_hole = whole_run(arguments.sizes, arguments.repeat, arguments.calls,
                                                     arguments.library)
    smallest, largest = min(arguments.sizes), max(arguments.sizes)
    print(f"Time per hole at {largest} holes against {smallest} (goal: at most {GOAL}):")
    for name, per_hole in results.items():
        ratio = per_hole[largest] / per_hole[smallest]
        print(f"  {name}: {ratio:.2f} {'met' if ratio <= GOAL else 'MISSED'}")
    calls = calls_per_hole[largest]
    print(f"Host calls per hole of the whole run at {largest} holes (goal: at most {CALLS_GOAL}): "
          f"{calls:.1f} {'met' if calls <= CALLS_GOAL else 'MISSED'}")


if __name__ == "__main__":
    main()
