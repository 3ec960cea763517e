"""What the benchmarks share: the built add-in and the stand-in on the
module path (imported first, before anything of the host), and a run timed
with the host calls it made counted by member."""

import os
import sys
import time
from pathlib import Path

PROJECT_DIR = Path(__file__).resolve().parent.parent
ADDIN_DIR = Path(os.environ.get("BORVIA_ADDIN_DIR", PROJECT_DIR / "build" / "Borvia"))
# The probes lie beside the add-in folder, wherever the build put that.
sys.path[:0] = [str(ADDIN_DIR), str(PROJECT_DIR / "standin"), str(ADDIN_DIR.parent / "probes")]

import adsk.core  # noqa: E402
from adsk._host import RECORDER  # noqa: E402


# A point's or vector's coordinates read whole (`asArray`) stand for the
# steps' reads of its x, y and z one at a time: one whole read per read of x
# at most.
WHOLE_READS = {"Point3D.asArray": "Point3D.x", "Vector3D.asArray": "Vector3D.x"}


def steps_member(member):
    """The member of the steps as written that a call of ``member`` stands for."""
    return WHOLE_READS.get(member, member)


def read_more_often(calls, written, only_written=False):
    """The members called more often than the steps as written read them,
    sorted; with ``only_written``, of the members the steps read at all."""
    return sorted(m for m, n in calls.items()
                  if (not only_written or steps_member(m) in written) and n > written.get(steps_member(m), 0))


def recorded(run):
    """(result, seconds, seconds inside the stand-in, calls by member)."""
    RECORDER.counts.clear()
    RECORDER.seconds = 0.0
    start = time.perf_counter()
    result = run()
    elapsed = time.perf_counter() - start
    return result, elapsed, RECORDER.seconds, dict(RECORDER.counts)


def bookkeeping_per_call():
    """Seconds the stand-in spends counting one call, outside the time it
    reports as its own: part of every figure "outside the stand-in"."""
    point = adsk.core.Point3D.create(1.0, 2.0, 3.0)
    reads = 200_000
    _, elapsed, inside, _ = recorded(lambda: [point.x for _ in range(reads)])
    start = time.perf_counter()
    [point._x for _ in range(reads)]  # the loop alone, not counted
    loop = time.perf_counter() - start
    return max(0.0, elapsed - inside - loop) / reads
