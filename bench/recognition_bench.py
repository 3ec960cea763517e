"""Hole recognition on stand-in plates of 100, 1,000 and 5,000 holes.

Not a test and not run by CI: run it by hand after a build,

    /usr/bin/python3 bench/recognition_bench.py [--sizes 100 1000 5000] [--repeat 3]

For each plate set (one body, or four bodies in a 2 x 2 layout; a third of
the holes plain, a third counterbored, a third tapped M8x1.25) it prints the
time per hole, the share of that time spent outside the stand-in, and the
host calls per hole by member. Each figure is the fastest of a few runs,
each begun with cold caches. The stand-in's part lives in the interpreter's
heap, where the real host's model does not: the plates are frozen out of the
garbage collector's sight while a run is timed (--collect-part to leave them
in). Beside each count stands what the
recognition's steps read when followed literally, one host call for each
read they name (`steps_as_written` below, run on the same plates): no
member may be read more often than that. It ends with the time of one
thread match against tables of growing size.
"""

import argparse
import gc
import math
import time

from bench_host import bookkeeping_per_call, read_more_often, recorded, steps_member

import adsk.core  # noqa: E402
import adsk.fusion  # noqa: E402
from testkit import host, parts  # noqa: E402

import cam_core  # noqa: E402

SPACING_CM = 2.0
BOOKKEEPING_S = 0.0  # measured by main()
# Larger than the processor's caches: overwriting it evicts them.
CACHE_FLUSH = bytearray(256 << 20)
M8_WINDOW_MM = (6.778, 6.78)


def holes_of(count):
    """(kind, add-hole call) for `count` holes, the kinds taking turns."""
    kinds = [
        ("simple", lambda body, x, y: parts.add_hole(body, x, y, [(0.5, None)], through=True)),
        ("counterbored", lambda body, x, y: parts.add_counterbore(body, x, y, 1.0, 0.3, 0.6)),
        ("tapped", lambda body, x, y: parts.add_thread_hole(body, x, y, M8_WINDOW_MM)),
    ]
    return [kinds[n % 3] for n in range(count)]


def build_plates(hole_count, body_count):
    """`body_count` square plates side by side, each in its own component,
    sharing the holes out between them."""
    per_body = math.ceil(hole_count / body_count)
    side = math.ceil(math.sqrt(per_body))
    width = side * SPACING_CM
    plates = []
    holes = holes_of(hole_count)
    for b in range(body_count):
        corner = ((b % 2) * (width + 5.0), (b // 2) * (width + 5.0))
        plate = parts.make_plate((width, width), 1.0, corner=corner, name=f"Plate{b + 1}")
        for n, (_, add) in enumerate(holes[b * per_body:(b + 1) * per_body]):
            add(plate, corner[0] + SPACING_CM * (n % side + 0.5), corner[1] + SPACING_CM * (n // side + 0.5))
        plates.append(plate)
    return plates


# -- the steps as written --------------------------------------------------------

def steps_as_written(models, setup_z_axis, to_wcs, obstacles):
    """The recognition's steps followed literally, each named read one host
    call (a value named twice in one step is read once)."""
    core, fusion = adsk.core, adsk.fusion
    cylinder_type = core.SurfaceTypes.CylinderSurfaceType
    circle_type = core.Curve3DTypes.Circle3DCurveType
    bodies = []
    for model in models:
        if isinstance(model, fusion.BRepBody):
            bodies.append(model)
        elif isinstance(model, fusion.Occurrence):
            bodies.extend(model.bRepBodies)
    groups = {}
    for body in bodies:
        for face in body.faces:
            geometry = face.geometry
            if geometry.surfaceType != cylinder_type:
                continue
            cylinder = core.Cylinder.cast(geometry)
            if abs(cylinder.axis.dotProduct(setup_z_axis)) < 0.9999:
                continue
            p = face.pointOnFace
            n = face.evaluator.getNormalAtPoint(p)[1]
            o = cylinder.origin
            radial = core.Vector3D.create(p.x - o.x, p.y - o.y, 0)
            radial.normalize()
            normal = core.Vector3D.create(n.x, n.y, 0)
            normal.normalize()
            if radial.dotProduct(normal) > 0:
                continue
            circles = [e for e in face.edges if e.geometry.curveType == circle_type]
            if not circles:
                continue
            centre = core.Circle3D.cast(circles[0].geometry).center.copy()
            centre.transformBy(to_wcs)
            groups.setdefault((round(centre.x, 6), round(centre.y, 6)), []).append((face, centre.z))
    records = []
    for group in groups.values():
        segments = sorted(group, key=lambda s: s[1], reverse=True)
        top = segments[0][0]
        if not opens_upward(top, setup_z_axis, cylinder_type, circle_type):
            continue
        first_circle = next(e for e in top.edges if e.geometry.curveType == circle_type)
        if not accessible(core.Circle3D.cast(first_circle.geometry).center, setup_z_axis, bodies, obstacles):
            continue
        previous, faces, diameters = math.inf, [], []
        for face, _ in segments:
            diameter = round(face.geometry.radius * 2, 6)
            if diameter > previous:
                break
            if any(abs(diameter - kept) < 1e-05 for kept in diameters):
                continue
            faces.append(face)
            diameters.append(diameter)
            previous = diameter
        designation = next((key for key, row in cam_core.get_thread_db().items()
                            if row[0] - 1e-05 <= diameters[-1] * 10.0 <= row[1] + 1e-05), None)
        records.append((diameters, designation))
    return records


def opens_upward(top, setup_z_axis, cylinder_type, circle_type):
    for edge in top.edges:
        if edge.geometry.curveType != circle_type:
            continue
        for face in edge.faces:
            if face.entityToken == top.entityToken or face.geometry.surfaceType == cylinder_type:
                continue
            if face.evaluator.getNormalAtPoint(edge.pointOnEdge)[1].dotProduct(setup_z_axis) > 0.5:
                return True
    return False


def accessible(top_centre, entry_dir, bodies, obstacles):
    core, fusion = adsk.core, adsk.fusion
    face_type = fusion.BRepEntityTypes.BRepFaceEntityType
    start = top_centre.copy()
    direction = core.Vector3D.create(entry_dir.x, entry_dir.y, entry_dir.z)
    direction.normalize()
    offset = direction.copy()
    offset.scaleBy(0.01)
    start.translateBy(offset)
    for body in bodies:
        # A proxy body is searched in its occurrence's coordinates; the
        # benchmark's bodies are native.
        if body.assemblyContext:
            raise ValueError("the benchmark builds native bodies only")
        if body.parentComponent.findBRepUsingRay(start, direction, face_type).count > 0:
            return False
    return not obstacles  # the benchmark's setups have no fixtures


# -- runs ----------------------------------------------------------------------

def recorded_cold(run):
    """recorded(run), begun with the processor's caches emptied."""
    CACHE_FLUSH[:] = bytes(len(CACHE_FLUSH))
    return recorded(run)


def bench(hole_count, body_count, collect_part, repeat):
    state = host.install("mm")
    plates = build_plates(hole_count, body_count)
    setup = host.add_setup(state.cam, active=True, models=plates)
    context = cam_core._helper_get_cam_context(state.app)
    models, z_axis, to_wcs = setup.models, context["setup_z_axis"], context["modelToWcsTransform"]

    def recognise():
        return cam_core._helper_analyze_all_holes(setup, models, z_axis, to_wcs, state.ui, [])

    recognise()  # lets the stand-in build its ray index, which a host keeps ready
    gc.collect()
    if not collect_part:
        gc.freeze()
    try:
        # The fastest of a few runs, since the machine's other work only ever
        # adds; each starts with cold caches, as a plate of 5,000 holes does
        # whatever came before it.
        records, elapsed, inside, calls = min((recorded_cold(recognise) for _ in range(repeat)),
                                              key=lambda run: run[1])
        written, _, _, written_calls = recorded(lambda: steps_as_written(models, z_axis, to_wcs, []))
    finally:
        gc.unfreeze()

    found = [(r["actual_diameters_cm"], r["thread_designation"] or None) for r in records or []]
    assert len(found) == hole_count and found == written, "the recognition and the steps disagree"
    assert not state.ui.messages, state.ui.messages
    over = read_more_often(calls, written_calls)
    return {"per_hole_us": elapsed / hole_count * 1e6, "outside": 1 - inside / elapsed,
            "bookkeeping": sum(calls.values()) * BOOKKEEPING_S / elapsed,
            "calls": calls, "written": written_calls, "over": over}


def print_calls(result, hole_count):
    members = sorted(set(result["calls"]) | set(result["written"]))
    print(f"    {'member':36} {'per hole':>9} {'steps':>9}")
    for member in members:
        ours, steps = result["calls"].get(member, 0), result["written"].get(member, 0)
        shown = f"{steps / hole_count:9.2f}"
        if steps_member(member) != member:  # a whole read, against the coordinate read it stands for
            shown = f"{'(' + steps_member(member).split('.')[1] + ')':>9}"
        print(f"    {member:36} {ours / hole_count:9.2f} {shown}")


def thread_match_timing():
    try:
        import borvia_common_probe as probe
    except ImportError:
        print("thread match: build the probes (BORVIA_BUILD_TEST_PROBES) to time it")
        return
    print("thread match, one lookup:")
    for rows in (100, 1_000, 10_000, 100_000):
        table = {f"T{n}": (n * 0.01, n * 0.01 + 0.002, None, n * 0.01 + 1.0, 1.0) for n in range(rows)}
        probe.match_thread(table, 0.0)  # builds the table's index
        lookups = [rows * 0.01 * k / 1000 for k in range(1000)]
        start = time.perf_counter()
        for diameter in lookups:
            probe.match_thread(table, diameter)
        print(f"  {rows:>7} rows: {(time.perf_counter() - start) / len(lookups) * 1e6:6.2f} us")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", type=int, nargs="+", default=[100, 1_000, 5_000])
    parser.add_argument("--repeat", type=int, default=3, help="runs per plate set; the fastest counts")
    parser.add_argument("--collect-part", action="store_true",
                        help="leave the plates in the garbage collector's sight while timing")
    arguments = parser.parse_args()
    global BOOKKEEPING_S
    BOOKKEEPING_S = bookkeeping_per_call()
    print(f"the stand-in's bookkeeping: {BOOKKEEPING_S * 1e6:.2f} us per host call")
    for body_count in (1, 4):
        baseline = None
        for hole_count in arguments.sizes:
            result = bench(hole_count, body_count, arguments.collect_part, arguments.repeat)
            baseline = baseline or result["per_hole_us"]
            print(f"{hole_count} holes, {body_count} bod{'y' if body_count == 1 else 'ies'}: "
                  f"{result['per_hole_us']:.1f} us per hole ({result['per_hole_us'] / baseline:.2f} x "
                  f"the first size); of the time {1 - result['outside']:.0%} inside the stand-in, "
                  f"{result['bookkeeping']:.0%} its call bookkeeping, "
                  f"{result['outside'] - result['bookkeeping']:.0%} outside it; "
                  f"members read more often than the steps: {', '.join(result['over']) or 'none'}")
            print_calls(result, hole_count)
    thread_match_timing()


if __name__ == "__main__":
    main()
