"""The operation builders on stand-in plates of 100, 1,000 and 5,000 holes.

Not a test and not run by CI: run it by hand after a build,

    /usr/bin/python3 bench/builders_bench.py [--sizes 100 1000 5000] [--repeat 3]

Each plate holds, in turns, plain holes of four diameters, counterbored
holes, M8x1.25 holes (tap drills and taps), M10x1.5 holes (tap drills and
thread mills) and 20 mm holes (drilled and bored); the holes are recognised
first (not timed), sorted into families as the main command's run does, and
then every builder runs: drilling, tap drills and tapping, tap drills and
thread milling, bore milling and the chamfer. It prints the time per hole,
the share of that time outside the stand-in (less the stand-in's own
bookkeeping of each call, measured apart), and the host calls per
operation by member beside what the builders' steps read when followed
literally (`steps_as_written` below, run on the same holes, whose operations
must come out with the same names and parameter writes): no member may be
read more often than that. The settings file is read at each use, as the
builders must, so its reading is part of every figure. Each timing is the
fastest of a few runs, with the plate frozen out of the garbage
collector's sight.
"""

import argparse
import gc
import math
import os
import tempfile

from bench_host import bookkeeping_per_call, read_more_often, recorded

os.environ["APPDATA"] = tempfile.mkdtemp(prefix="borvia-bench-")

import adsk.core  # noqa: E402
from adsk.core import LOG  # noqa: E402
from testkit import host, libraries as lib, parts  # noqa: E402

import cam_core  # noqa: E402
import iso_threads  # noqa: E402
import materials  # noqa: E402

SPACING_CM = 3.0
PRESET = "AL6061 (Al-Mg-Si)"
THREAD_CUT_WINDOW_MM = (9.0, 11.0)  # major diameters milled rather than tapped
BORE_MIN_MM = 15.0
CHAMFER_SPOT_DRILL_MM = 10.0
TOOLS = [lib.spot_drill(10.0), lib.drill(5.0), lib.drill(6.5), lib.drill(6.8), lib.drill(8.0), lib.drill(8.5),
         lib.drill(10.0), lib.tap(8, 1.25), lib.thread_mill(6.0, 1.5), lib.flat_end_mill(6.0),
         lib.flat_end_mill(10.0), lib.flat_end_mill(12.0)]


def thread_hole(designation):
    row = iso_threads.ISO_THREAD_RANGES[designation]
    return lambda body, x, y: parts.add_thread_hole(body, x, y, (row[0], row[1]))


KINDS = [
    lambda body, x, y: parts.add_hole(body, x, y, [(0.5, None)], through=True),
    lambda body, x, y: parts.add_hole(body, x, y, [(0.68, None)], through=True),
    lambda body, x, y: parts.add_hole(body, x, y, [(0.8, 0.6)]),
    lambda body, x, y: parts.add_hole(body, x, y, [(1.0, None)], through=True),
    lambda body, x, y: parts.add_counterbore(body, x, y, 1.0, 0.3, 0.6),
    thread_hole("M8x1.25"),
    thread_hole("M10x1.5"),
    lambda body, x, y: parts.add_hole(body, x, y, [(2.0, None)], through=True),
]


def build_plate(hole_count):
    return parts.make_hole_grid(hole_count, KINDS, spacing=SPACING_CM, thickness=1.0)


def families(records):
    """The run's sorting of the holes into the builders' lists."""
    cut, tap, normal = [], [], []
    for record in records:
        if record["is_tapped"]:
            major = record["thread_data"][3]
            (cut if THREAD_CUT_WINDOW_MM[0] <= major <= THREAD_CUT_WINDOW_MM[1] else tap).append(record)
        else:
            normal.append(record)
    return {"normal": normal, "tap": tap, "cut": cut, "all": records}


def run_builders(builders, setup, library, preset, ui, holes, spot_drill):
    """Every family in its own folder, as the run calls them; the operations made."""
    made = []
    folder = lambda name: cam_core._get_folder_ops_list(setup, name)  # noqa: E731
    drilling = folder("Drilling")
    made += builders.drilling(holes["normal"], setup, library, preset, ui, drilling)
    tapping = folder("Tapping (H6)")
    made += builders.tap_drills(holes["tap"], setup, library, preset, ui, tapping)
    made += builders.tapping(holes["tap"], setup, library, preset, ui, tapping)
    cutting = folder("Thread Cutting")
    made += builders.tap_drills(holes["cut"], setup, library, preset, ui, cutting)
    made += builders.thread_milling(holes["cut"], setup, library, preset, ui, cutting)
    boring = folder("Bore Milling")
    made += builders.bore(holes["normal"], setup, library, preset, BORE_MIN_MM, None, ui, boring)
    made += builders.chamfer(holes["all"], spot_drill, setup, preset, ui, setup.operations)
    return made


class CamCoreBuilders:
    drilling = staticmethod(cam_core._helper_create_drilling_ops)
    tap_drills = staticmethod(cam_core._helper_create_tap_drills)
    tapping = staticmethod(cam_core._helper_create_tapping_ops)
    thread_milling = staticmethod(cam_core._helper_create_thread_milling_ops)
    bore = staticmethod(cam_core._helper_create_bore_milling_ops)
    chamfer = staticmethod(cam_core._helper_create_chamfer_ops)


# -- the steps as written ----------------------------------------------------------

VI = adsk.core.ValueInput


def query(library, *criteria):
    q = library.createQuery()
    for name, value in criteria:
        q.criteria.add(name, VI.createByString(value) if isinstance(value, str) else VI.createByReal(value))
    return q.execute()


def largest(results, limit, smallest_too=False):
    best, smallest = (None, 0), (None, math.inf)
    for result in results:
        tool = result.tool
        p = tool.parameters.itemByName("tool_diameter")
        if not p:
            continue
        d = p.value.value
        if smallest_too and d < smallest[1]:
            smallest = (tool, d)
        if d <= limit and d > best[1]:
            best = (tool, d)
    if best[0]:
        return best
    return smallest if smallest[0] else (None, 0)


def find_drill(library, target):
    found = query(library, ("tool_type", "drill"), ("tool_diameter", target))
    if found:
        return found[0].tool, target
    found = query(library, ("tool_type", "drill"))
    return largest(found, target) if found else (None, 0)


def find_endmill(library, limit):
    found = query(library, ("tool_type", "flat end mill"))
    return largest(found, limit, smallest_too=True) if found else (None, 0)


def feeds(op_input, tool, preset, op_type, ui):
    params = op_input.parameters
    dp = tool.parameters.itemByName("tool_diameter")
    if not dp:
        return
    d = dp.value.value * 10.0
    section = preset.get(op_type)
    vc = section.get("Vc", 0) if section else 0
    if vc <= 0 or d <= 0:
        return
    speed = round((vc * 1000) / (math.pi * d), 0)
    import machine_limits
    settings = machine_limits.get_current_settings()
    feed_limit = settings.get("max_feed_mmpm", 999999)
    speed = min(speed, settings.get("max_spindle_rpm", 999999))
    p = params.itemByName("tool_spindleSpeed")
    if p:
        p.expression = str(speed)
    if op_type == "Drilling" and section.get("fn_tiers"):
        fn = cam_core._get_feed_for_dia(section["fn_tiers"], d)
        if speed > 0:
            fn = min(fn, feed_limit / speed)
        use, per_rev, plunge = (params.itemByName(n) for n in (
            "tool_useFeedPerRevolution", "tool_feedPerRevolution", "tool_feedPlunge"))
        if use and per_rev:
            use.expression = "true"
            per_rev.expression = f"{fn} mm"
        if plunge:
            plunge.expression = f"{min(speed * fn, feed_limit)} mm/min"
    elif op_type == "Milling" and section.get("fz", 0) > 0:
        fp = tool.parameters.itemByName("tool_numberOfFlutes")
        flutes = fp.value.value if fp and fp.value.value > 0 else 2
        cutting = min((speed * section["fz"]) * flutes, feed_limit)
        for name, value in (("tool_feedCutting", cutting), ("tool_feedPlunge", min(cutting / 3.0, feed_limit))):
            p = params.itemByName(name)
            if p:
                p.expression = f"{value} mm/min"


def heights(operation):
    import machine_limits
    settings = machine_limits.get_current_settings()
    params = operation.parameters
    for name, text in (("clearanceHeight_mode", "'from stock top'"),
                       ("clearanceHeight_offset", f"{settings.get('clearance_height_mm', 50.0)} mm"),
                       ("retractHeight_mode", "'from stock top'"),
                       ("retractHeight_offset", f"{settings.get('retract_height_mm', 10.0)} mm")):
        p = params.itemByName(name)
        if p:
            p.expression = text


def create(setup, folder_ops, strategy, tool, name, writes, preset, section, ui, with_heights=True):
    op_input = setup.operations.createInput(strategy)
    op_input.tool = tool
    op_input.displayName = name
    for param, value in writes:
        if value is None:
            continue
        if isinstance(value, list):
            op_input.parameters.itemByName(param).value.value = value
        elif value == "doEvents":
            adsk.doEvents()
        else:
            op_input.parameters.itemByName(param).expression = value
    feeds(op_input, tool, preset, section, ui)
    operation = folder_ops.add(op_input)
    if operation and with_heights:
        heights(operation)
    return operation


def collected(operations):
    result = adsk.core.ObjectCollection.create()
    for operation in operations:
        if operation:
            result.add(operation)
    return result


def centre_drill(holes, name, setup, library, preset, ui, folder_ops):
    faces = [face for hole in holes for face in hole["all_faces"]]
    found = query(library, ("tool_type", "spot drill")) if faces else None
    if not found:
        return []
    return [create(setup, folder_ops, "drill", found[0].tool, name, [
        ("cycleType", "'drilling'"), ("holeMode", "'selection-faces'"), ("autoMergeHoleSegments", "true"),
        ("bottomHeight_mode", "'from hole top'"), ("bottomHeight_offset", "-1.0 mm"), ("holeFaces", faces)],
        preset, "Drilling", ui)]


def deep_drill(setup, folder_ops, tool, name, dia_cm, through, faces, preset, ui):
    import machine_limits
    return create(setup, folder_ops, "drill", tool, name, [
        ("cycleType", "'deep-drilling'"), ("peckingDepth", f"{machine_limits.get_peck_depth_mm(dia_cm * 10.0)} mm"),
        ("holeMode", "'selection-faces'"), ("autoMergeHoleSegments", "true"),
        ("bottomHeight_mode", "'from hole bottom'"), ("drillTipThroughBottom", "true" if through else "false"),
        ("breakThroughDepth", "0 mm"), ("holeFaces", faces)], preset, "Drilling", ui)


class StepsAsWritten:
    @staticmethod
    def drilling(holes, setup, library, preset, ui, folder_ops):
        made = centre_drill(holes, "Center Drill (Normal Holes)", setup, library, preset, ui, folder_ops)
        groups = {}
        for hole in holes:
            for segment in hole["is_through_segments"]:
                key = (round(segment["face"].geometry.radius * 2, 6), segment["is_through"])
                groups.setdefault(key, []).append(segment["face"])
        for (dia, through), faces in sorted(groups.items()):
            tool, tool_dia = find_drill(library, dia)
            if tool:
                suffix = f" (Tool {cam_core._fmt_dia(tool_dia)})" if abs(dia - tool_dia) >= 1e-6 else ""
                made.append(deep_drill(setup, folder_ops, tool, f"Drill \u2300{cam_core._fmt_dia(dia)}{suffix}", dia,
                                       through, faces, preset, ui))
        return collected(made)

    @staticmethod
    def tap_drills(holes, setup, library, preset, ui, folder_ops):
        made = centre_drill(holes, "Center Drill (Tapped Holes)", setup, library, preset, ui, folder_ops)
        groups = {}
        for hole in holes:
            if hole["thread_data"] and hole["thread_data"][2] is not None:
                key = (round(hole["thread_data"][2] / 10.0, 6),
                       len(hole["actual_diameters_cm"]) == len(hole["all_faces"]), hole["thread_designation"])
                groups.setdefault(key, []).extend(hole["all_faces"])
        for (dia, through, designation), faces in sorted(groups.items()):
            tool, tool_dia = find_drill(library, dia)
            if tool:
                made.append(deep_drill(setup, folder_ops, tool,
                                       f"Drill For {designation} (\u2300{cam_core._fmt_dia(tool_dia)})", dia, through,
                                       faces, preset, ui))
        return collected(made)

    @staticmethod
    def _thread_groups(holes, with_drill):
        groups = {}
        for hole in holes:
            row = hole["thread_data"]
            if not row or (with_drill and row[2] is None) or (not with_drill and not hole["tap_face"]):
                continue
            designation = hole["thread_designation"]
            nominal = float(designation[1:designation.index("x")]) / 10.0
            key = (designation, nominal, row[4] / 10.0) + ((row[2] / 10.0,) if with_drill else ())
            groups.setdefault(key, []).append(hole["tap_face"])
        return sorted(groups.items())

    @staticmethod
    def tapping(holes, setup, library, preset, ui, folder_ops):
        made = []
        for (designation, nominal, pitch), faces in StepsAsWritten._thread_groups(holes, False):
            found = query(library, ("tool_type", "tap right hand"), ("tool_diameter", nominal),
                          ("tool_threadPitch", pitch))
            if not found:
                continue
            operation = create(setup, folder_ops, "drill", found[0].tool, f"Tap {designation}", [
                ("cycleType", "'right-tapping'"), ("holeMode", "'selection-faces'"), ("holeFaces", faces),
                ("bottomHeight_mode", "'from hole bottom'"), ("bottomHeight_offset", "0 mm"),
                ("breakThroughDepth", "0 mm")], preset, "Tapping", ui)
            p = operation.parameters.itemByName("threadPitch")
            if p:
                p.expression = f"{pitch} cm"
            made.append(operation)
        return collected(made)

    @staticmethod
    def thread_milling(holes, setup, library, preset, ui, folder_ops):
        made = []
        for (designation, nominal, pitch, drill), faces in StepsAsWritten._thread_groups(holes, True):
            found = query(library, ("tool_type", "thread mill"), ("tool_threadPitch", pitch))
            candidates = []
            for result in found:
                tool = result.tool
                p = tool.parameters.itemByName("tool_diameter")
                if p and p.value.value < nominal:
                    candidates.append((tool, p.value.value))
            if not candidates:
                continue
            tool = sorted(candidates, key=lambda c: c[1], reverse=True)[0][0]
            made.append(create(setup, folder_ops, "thread", tool, f"Thread (Mill) {designation}", [
                ("holeMode", "'selection-faces'"), ("circularFaces", faces), ("threadPitch", f"{pitch} cm"),
                ("pitchDiameterOffset", f"{nominal / 2.0 - drill / 2.0} cm"), ("threadingHand", "'right'"),
                ("bottomHeight_mode", "'from hole bottom'"), ("bottomHeight_offset", "0 mm"),
                ("topHeight_mode", "'from hole top'"), ("topHeight_offset", "0 mm"), ("doMultiplePasses", "true"),
                ("stepover", "0.5 mm")], preset, "Milling", ui, with_heights=False))
        return collected(made)

    @staticmethod
    def bore(holes, setup, library, preset, bore_min_mm, bore_max_mm, ui, folder_ops):
        groups = {}
        for hole in holes:
            if hole["all_faces"]:
                dia = round(hole["all_faces"][0].geometry.radius * 2 * 10.0, 1)
                if dia >= bore_min_mm - 0.05 and (bore_max_mm is None or dia <= bore_max_mm + 0.05):
                    groups.setdefault(dia, []).append(hole["all_faces"][0])
        made = []
        for dia, faces in sorted(groups.items()):
            rough, rough_cm = find_endmill(library, dia * cam_core.ROUGH_TOOL_RATIO / 10.0)
            if not rough:
                continue
            rd = rough_cm * 10.0
            finish, finish_cm = find_endmill(library, rd * cam_core.FINISH_TOOL_RATIO / 10.0)
            if not finish:
                finish, finish_cm = rough, rough_cm
            step_tot, max_step = dia / 2.0 - rd / 2.0, rd * cam_core.STEPOVER_CEILING
            passes = 1 if step_tot <= max_step else math.ceil(step_tot / max_step)
            step = 0 if step_tot <= 0 else math.ceil(step_tot / passes)
            common = [("holeMode", "'selection-faces'"), ("circularFaces", faces),
                      ("topHeight_mode", "'from hole top'"), ("bottomHeight_mode", "'from hole bottom'")]
            hole_text = cam_core._fmt_dia(dia / 10.0)
            made.append(create(setup, folder_ops, "bore", rough, f"Bore Rough \u2300{hole_text} (T{cam_core._fmt_dia(rough_cm)})",
                               common + [("useStockToLeave", "true"), (None, "doEvents"), ("stockToLeave", "0.2 mm")]
                               + ([("doMultiplePasses", "true"), ("numberOfStepovers", str(passes)),
                                   ("stepover", f"{step} mm")] if passes > 1 else []), preset, "Milling", ui))
            made.append(create(setup, folder_ops, "bore", finish,
                               f"Bore Finish \u2300{hole_text} (T{cam_core._fmt_dia(finish_cm)})",
                               common + [("useStockToLeave", "false"), ("plungeAngle", "4 deg")], preset, "Milling", ui))
        return collected(made)

    @staticmethod
    def chamfer(holes, spot_drill, setup, preset, ui, folder_ops):
        dia_cm = spot_drill.parameters.itemByName("tool_diameter").value.value
        faces = [h["all_faces"][0] for h in holes
                 if h["all_faces"] and round(h["all_faces"][0].geometry.radius * 2 * 10.0, 6) <= dia_cm * 10.0 + 1e-6]
        if not faces:
            return collected([])
        return collected([create(setup, folder_ops, "drill", spot_drill, f"Chamfer (G82) \u00f8{cam_core._fmt_dia(dia_cm)}", [
            ("cycleType", "'counter-boring'"), ("dwellingPeriod", "2 s"), ("holeMode", "'selection-faces'"),
            ("holeFaces", faces), ("bottomHeight_mode", "'to chamfer width'"), ("toChamferWidth", "0.1 mm"),
            ("topHeight_mode", "'from hole top'"), ("topHeight_offset", "0 mm")], preset, "Drilling", ui)])


# -- runs ------------------------------------------------------------------------------

def fingerprint(operations):
    """Names, tools and parameter writes of operations, faces by position."""
    adds = [(e["operation"], e["input"]) for e in LOG.of("add")]

    def input_of(operation):  # by equality: a read may hand out a new wrapper
        return next(input for added, input in adds if added == operation)

    def value(v):
        return v if isinstance(v, str) else tuple(f.entityToken for f in v)
    return [(op.name, op.tool.description,
             [(n, value(v)) for n, v in input_of(op).parameter_writes + op.parameter_writes])
            for op in operations]


def bench(hole_count, repeat, bookkeeping_s):
    state = host.install("mm")
    plate = build_plate(hole_count)
    library = lib.register_library("bench", TOOLS)
    preset = materials.get_merged_material_db()[PRESET]
    recognition_setup = host.add_setup(state.cam, "Recognition", active=True, models=[plate])
    context = cam_core._helper_get_cam_context(state.app)
    with host.unrecorded():
        records = cam_core._helper_analyze_all_holes(recognition_setup, recognition_setup.models,
                                                     context["setup_z_axis"], context["modelToWcsTransform"],
                                                     state.ui, [])
    assert records and len(records) == hole_count, "the plate's holes were not all recognised"
    holes = families(records)
    # The run's spot-drill query for the chamfer tool diameter.
    spot_drill = query(library, ("tool_type", "spot drill"), ("tool_diameter", CHAMFER_SPOT_DRILL_MM / 10.0))[0].tool

    def fresh_setup(name):
        return host.add_setup(state.cam, name, models=[plate])

    # The stand-in's part lives in the interpreter's heap, where the host's
    # model does not: it is frozen out of the garbage collector's sight
    # while the builders are timed.
    runs = []
    gc.collect()
    gc.freeze()
    try:
        for n in range(repeat):
            setup = fresh_setup(f"Builders {n}")
            runs.append(recorded(lambda: run_builders(CamCoreBuilders, setup, library, preset, state.ui, holes,
                                                      spot_drill)))
    finally:
        gc.unfreeze()
    made, elapsed, inside, calls = min(runs, key=lambda run: run[1])
    steps_setup = fresh_setup("Steps as written")
    written, _, _, written_calls = recorded(
        lambda: run_builders(StepsAsWritten, steps_setup, library, preset, state.ui, holes, spot_drill))
    assert fingerprint(made) == fingerprint(written), "the builders and the steps disagree"
    assert not state.ui.messages, [m.text for m in state.ui.messages]
    over = read_more_often(calls, written_calls)
    return {"per_hole_us": elapsed / hole_count * 1e6, "outside": 1 - inside / elapsed, "operations": len(made),
            "bookkeeping": sum(calls.values()) * bookkeeping_s / elapsed,
            "calls": calls, "written": written_calls, "over": over}


def print_calls(result):
    operations = result["operations"]
    members = sorted(set(result["calls"]) | set(result["written"]))
    print(f"    {'member':36} {'per op':>9} {'steps':>9}")
    for member in members:
        ours, steps = result["calls"].get(member, 0), result["written"].get(member, 0)
        print(f"    {member:36} {ours / operations:9.2f} {steps / operations:9.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", type=int, nargs="+", default=[100, 1_000, 5_000])
    parser.add_argument("--repeat", type=int, default=3, help="runs per plate; the fastest counts")
    parser.add_argument("--calls", action="store_true", help="print the host calls per operation by member")
    arguments = parser.parse_args()
    bookkeeping_s = bookkeeping_per_call()
    print(f"the stand-in's bookkeeping: {bookkeeping_s * 1e6:.2f} us per host call")
    baseline = None
    for hole_count in arguments.sizes:
        result = bench(hole_count, arguments.repeat, bookkeeping_s)
        baseline = baseline or result["per_hole_us"]
        print(f"{hole_count} holes, {result['operations']} operations: {result['per_hole_us']:.1f} us per hole "
              f"({result['per_hole_us'] / baseline:.2f} x the first size); "
              f"of the time {1 - result['outside']:.0%} inside the stand-in, "
              f"{result['bookkeeping']:.0%} its call bookkeeping, "
              f"{result['outside'] - result['bookkeeping']:.0%} outside it; "
              f"members read more often than the steps: {', '.join(result['over']) or 'none'}")
        if arguments.calls:
            print_calls(result)


if __name__ == "__main__":
    main()
