"""Memory held over 200 start and stop cycles and 100 main runs on a plate
of 1,000 holes, the figures the lifetime tests bound with smaller counts.

Not a test and not run by CI: run it by hand after a build,

    /usr/bin/python3 bench/lifetime_bench.py [--cycles 200] [--runs 100] [--holes 1000]
"""

import argparse
import json
import subprocess
import sys
from pathlib import Path

CYCLES = Path(__file__).resolve().parent.parent / "tests" / "lifetime" / "lifetime_cycles.py"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cycles", type=int, default=200)
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--holes", type=int, default=1000)
    arguments = parser.parse_args()
    result = subprocess.run([sys.executable, str(CYCLES), "--cycles", str(arguments.cycles), "--runs",
                             str(arguments.runs), "--holes", str(arguments.holes)],
                            capture_output=True, text=True, check=True)
    figures = json.loads(result.stdout)
    for name, label in (("start_stop", "start and stop cycles (every dialog opened once)"),
                        ("main_runs", f"main runs on {arguments.holes} holes, every family on")):
        f = figures[name]
        kb, objects = f["resident_kb"], f["objects"]
        print(f"{f['count']} {label}, {f['seconds']:.1f} s:")
        print(f"  resident memory after the warm-up, half-way and at the end: {kb[0]} / {kb[1]} / {kb[2]} kB "
              f"({f['second_half_kb_per_call']:+.2f} kB per call over the second half)")
        print(f"  objects the collector tracks: {objects[0]} / {objects[1]} / {objects[2]} "
              f"({f['objects_growth']:+d} in all)")


if __name__ == "__main__":
    main()
