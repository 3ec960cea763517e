"""The main job on the sample part in the stand-in host.

Starts the add-in, opens the main command on the sample plate
(tools/demo/sample_part.json) with the sample tool library
(tools/demo/sample_tools.json, in the host's export form), ticks every
operation family, presses OK, and prints a summary, the setup's folders and
operations with their key parameters, and every message shown. Writes a top
view of the part as SVG. The host's application data folder is a temporary
folder, removed when the demo ends, however it ends.

    python3 tools/demo.py [--library FILE] [--inch] [--svg PATH]

tools/demo.sh checks these options, builds the add-in unless --no-build is
given, and then runs this file, which never builds.
"""

import importlib.util
import os
import shutil
import signal
import sys
import tempfile
import time
from collections import Counter
from pathlib import Path

PROJECT_DIR = Path(__file__).resolve().parent.parent
DEMO_DIR = PROJECT_DIR / "tools" / "demo"
sys.path[:0] = [str(DEMO_DIR), str(PROJECT_DIR / "standin"),
                os.environ.get("BORVIA_ADDIN_DIR", str(PROJECT_DIR / "build" / "Borvia"))]

import options  # noqa: E402
import outcome  # noqa: E402

KEY_PARAMETERS = (
    ("speed", ("tool_spindleSpeed",)),
    ("feeds", ("tool_feedCutting", "tool_feedPlunge", "tool_feedPerRevolution")),
    ("depths", ("cycleType", "bottomHeight_offset", "peckingDepth", "breakThroughDepth", "threadPitch",
                "pitchDiameterOffset", "stepover", "numberOfStepovers", "stockToLeave")),
    ("heights", ("clearanceHeight_offset", "retractHeight_offset")),
)
FAMILY_BOXES = ("createNormalDrillingOps", "createThreadCuttingOps", "createTappingOps", "createBoreMillingOps",
                "createChamferOps")


def install_library(appdata, source):
    """Lays the library into the host's local library folder under a name
    the add-in lists (ending in ".json", not hidden); answers that name as
    the main dialog lists it."""
    from adsk.cam import local_library_folder

    name = source.name.lstrip(".") or "library"
    if not name.endswith(".json"):
        name += ".json"
    target = Path(local_library_folder(appdata)) / "Borvia demo" / name
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(source, target)
    return f"Borvia demo/{name}"


def tool_text(tool):
    return tool.description if tool is not None else "no tool"


def written_parameters():
    """Operation -> the names of the parameters the add-in wrote, on its
    input or on the operation itself (the others keep the host's defaults)."""
    from adsk.core import LOG

    written = {}
    for added in LOG.of("add"):
        operation = added["operation"]
        if operation is not None:
            names = [name for name, _ in added["input"].parameter_writes]
            written[operation] = set(names) | {name for name, _ in operation.parameter_writes}
    return written


def key_parameters(operation, written):
    lines = []
    for group, names in KEY_PARAMETERS:
        shown = []
        for name in names:
            parameter = operation.parameters.itemByName(name)
            if name in written.get(operation, ()) and parameter.expression:
                shown.append(f"{name} = {parameter.expression}")
        if shown:
            lines.append(f"{group}: " + ", ".join(shown))
    return lines


def print_tree(operations, written, indent="  "):
    if not operations:
        print(f"{indent}(none)")
    for item in operations:
        if item.strategy == "folder":
            print(f"{indent}[{item.name}]" + ("  (empty)" if not item.operations else ""))
            if item.operations:
                print_tree(item.operations, written, indent + "    ")
            continue
        print(f"{indent}{item.name}  ({item.strategy}; tool: {tool_text(item.tool)})")
        for line in key_parameters(item, written):
            print(f"{indent}    {line}")


def where_text(setup):
    """Where the setup's operations are: each folder with the number of
    operations in it, then those directly in the setup by family."""
    folders = [f"{item.name} {len(outcome.operations_of(item.operations))}"
               for item in setup.operations if item.strategy == "folder"]
    loose = Counter(outcome.family_of(item) for item in setup.operations if item.strategy != "folder")
    parts = []
    if folders:
        parts.append(f"{len(folders)} folder{'s' if len(folders) != 1 else ''}: " + ", ".join(folders))
    if loose:
        parts.append("in the setup itself: " + ", ".join(f"{family} {n}" for family, n in sorted(loose.items())))
    return "; ".join(parts) or "none"


def run(arguments, appdata):
    from testkit import host, user
    import sample_part
    import top_view

    os.environ["APPDATA"] = appdata
    library_name = install_library(appdata, Path(arguments.library or PROJECT_DIR / options.SAMPLE_LIBRARY))
    units = "in" if arguments.inch else "mm"

    state = host.install(units)
    part = sample_part.build(DEMO_DIR / "sample_part.json")
    setup = host.add_setup(state.cam, "Setup1", active=True, models=[part.plate], fixtures=part.fixtures)

    user.start_addin()
    import cam_core

    command = user.click_command(cam_core.COMMAND_ID_DRILL)
    settings = part.description["run"]
    user.select_item(command, "toolLibrary", library_name)
    for box in FAMILY_BOXES:
        user.click_button(command, box)
    smallest, largest = settings["thread_cut_window"][units]
    user.select_item(command, "minThreadCut", smallest)
    user.select_item(command, "maxThreadCut", largest)
    command.commandInputs.itemById("chamferSpotDrillDia").value = settings["chamfer_tool_diameter"][units]
    material = command.commandInputs.itemById("materialPreset").selectedItem.name

    started = time.perf_counter()
    user.press_ok(command)
    elapsed = time.perf_counter() - started

    context = cam_core._helper_get_cam_context(state.app)
    recognised = cam_core._helper_analyze_all_holes(
        context["setup"], setup.models, context["setup_z_axis"], context["modelToWcsTransform"], None,
        obstacles=list(setup.fixtures)) or []
    table = cam_core.get_thread_db()
    window_mm = (table[smallest][3], table[largest][3])
    holes = outcome.outcomes(part, setup, recognised, window_mm, tapping_on=True)

    try:
        arguments.svg.parent.mkdir(parents=True, exist_ok=True)
        arguments.svg.write_text(top_view.render(part, holes), encoding="utf-8")
    except OSError as error:
        refuse(f"--svg {arguments.svg}: cannot be written: {error.strerror}")

    counts = outcome.summary_counts(setup)
    plate = part.description["plate"]
    size = " x ".join(f"{v:g}" for v in plate["size_mm"] + [plate["thickness_mm"]])
    unit_name = "an inch" if arguments.inch else "a millimetre"
    print(f"Borvia on the sample part: {plate['name']} ({size} mm) in {unit_name} document")
    print(f"  Material:       the preset {material}")
    print(f"  Tool library:   {library_name} (a copy of {arguments.library or options.SAMPLE_LIBRARY})")
    print(f"  Holes:          {len(part.holes)} in the part, {len(recognised)} recognised")
    print(f"  Operations:     {sum(counts.values())}: " +
          ", ".join(f"{family} {n}" for family, n in sorted(counts.items())))
    print(f"  Where:          {where_text(setup)}")
    skipped = [f"{h.hole['name']} ({h.reason})" for h in holes if h.reason]
    print(f"  Not machined:   {', '.join(skipped) or 'none'}")
    print(f"  Time taken:     {elapsed:.2f} s, from OK to the final report")
    print(f"  Top view:       {arguments.svg}")
    print()
    print(f"Setup '{setup.name}':")
    print_tree(setup.operations, written_parameters())
    print()
    print("Messages shown:")
    for message in state.ui.messages:
        title = f" [{message.title}]" if message.title else ""
        print(f"  -{title} " + message.text.replace("\n", "\n    "))
    if not state.ui.messages:
        print("  (none)")
    print()
    print("Holes (as drawn, as recognised, what was made for them, why left unfinished):")
    for h in holes:
        print(f"  {h.hole['name']:<4} {h.hole['kind']:<12} {h.recognised_as or '-':<40} "
              f"{', '.join(h.families) or '-':<60} {h.reason}".rstrip())

    user.stop_addin()
    # A run that did not get to its report fails the demo, so that a smoke
    # test of it catches a broken run.
    return any(message.text.startswith("Borvia completed:") for message in state.ui.messages)


def refuse(line, status=1):
    print(f"{options.COMMAND}: {line}", file=sys.stderr)
    sys.exit(status)


def stop_on_terminate(signum, frame):
    # As an interrupt does, so that the temporary folder goes too.
    raise SystemExit(128 + signum)


def main():
    arguments = options.parse()
    if importlib.util.find_spec("cam_core") is None:
        refuse("the add-in is not built: run tools/demo.sh without --no-build")
    signal.signal(signal.SIGTERM, stop_on_terminate)
    try:
        with tempfile.TemporaryDirectory(prefix="borvia-demo-") as appdata:
            reached = run(arguments, appdata)
    except KeyboardInterrupt:
        refuse("interrupted", 128 + signal.SIGINT)
    except BrokenPipeError:
        # The reader of the output (head, less) stopped reading: nothing
        # more is shown, also not at the interpreter's exit.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        sys.exit(128 + signal.SIGPIPE)
    if not reached:
        sys.exit("The run did not reach its final report; see the messages above.")


if __name__ == "__main__":
    main()
