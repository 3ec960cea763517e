"""The main job on a sample part in the stand-in host.

Starts the add-in, opens the main command on a plate with simple,
counterbored and tapped holes, presses OK, and prints the panel, the dialog,
the holes the add-in recognises, the folders and operations in the setup with
their tools and key parameters, and every message shown.
"""

import os
import sys
import tempfile
from pathlib import Path

PROJECT_DIR = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(PROJECT_DIR / "standin"),
                os.environ.get("BORVIA_ADDIN_DIR", str(PROJECT_DIR / "build" / "Borvia"))]
os.environ["APPDATA"] = tempfile.mkdtemp(prefix="borvia-demo-")

from testkit import host, libraries, parts, user  # noqa: E402

KEY_PARAMETERS = ("cycleType", "holeMode", "bottomHeight_offset", "peckingDepth", "threadPitch",
                  "tool_spindleSpeed", "tool_feedPerRevolution", "tool_feedCutting", "tool_feedPlunge",
                  "clearanceHeight_offset", "retractHeight_offset", "stepover", "stockToLeave")


def sample_library():
    libraries.write_library(os.environ["APPDATA"], "Shop/Borvia demo.json", [
        libraries.spot_drill(1.0),
        libraries.drill(0.5), libraries.drill(0.66), libraries.drill(0.68), libraries.drill(0.85),
        libraries.tap(0.6, 0.1), libraries.tap(0.8, 0.125),
        libraries.thread_mill(0.5, 0.125),
        libraries.flat_end_mill(0.6), libraries.flat_end_mill(1.0),
    ])


def sample_part():
    """A 12 x 8 x 2 cm plate: two plain holes, a counterbore, M6 and M8 tapped holes."""
    plate = parts.make_plate(size=(12.0, 8.0), thickness=2.0, top_z=0.0, name="Plate")
    parts.add_hole(plate, 2.0, 2.0, [(0.68, 2.0)], through=True)
    parts.add_hole(plate, 4.0, 2.0, [(1.0, 1.2)])
    parts.add_counterbore(plate, 6.0, 2.0, 1.1, 0.65, 0.66)
    parts.add_thread_hole(plate, 8.0, 2.0, (5.034, 5.036), depth=1.5)
    parts.add_thread_hole(plate, 10.0, 2.0, (6.778, 6.78), depth=1.6)
    return plate


def show_panel(state):
    panels = state.milling_tab.toolbarPanels if state.milling_tab else state.workspace.toolbarPanels
    for panel in panels:
        if panel.id == "VantrelToolsPanel_v1":
            print(f"Panel '{panel.name}' on the milling tab:")
            for control in panel.controls:
                print(f"  - {control.id} (visible: {control.isVisible})")


def show_dialog(command):
    print("Main dialog:")
    for placed in user.walk_inputs(command):
        control = placed.input
        shown = "" if control.isVisible else " [hidden]"
        value = getattr(control, "selectedItem", None)
        if value is not None:
            value = f"'{value.name}' of {[item.name for item in control.listItems][:6]}..."
        elif hasattr(control, "value") and not callable(control.value):
            value = control.value
        else:
            value = getattr(control, "formattedText", "")
        print(f"  {control.id:<28} {str(value)[:90]}{shown}")


def show_holes(cam_core, app):
    context = cam_core._helper_get_cam_context(app)
    holes = cam_core._helper_analyze_all_holes(
        context["setup"], context["setup"].models, context["setup_z_axis"],
        context["modelToWcsTransform"], context["ui"], list(context["setup"].fixtures)) or []
    print(f"Recognised holes: {len(holes)}")
    for hole in holes:
        diameters = ", ".join(f"{d * 10:g}" for d in hole["actual_diameters_cm"])
        print(f"  {hole['report_type_str']:<40} diameters (mm): {diameters}")


def show_operations(setup):
    print("Setup operations:")
    if not setup.operations:
        print("  (none)")

    def show(items, indent):
        for item in items:
            if item.strategy == "folder":
                print(f"{indent}[{item.name}]")
                show(item.operations, indent + "  ")
                continue
            tool = item.tool.description if item.tool is not None else "no tool"
            print(f"{indent}{item.name}  ({item.strategy}, tool: {tool})")
            for name in KEY_PARAMETERS:
                parameter = item.parameters.itemByName(name)
                if parameter is not None and parameter.expression:
                    print(f"{indent}    {name} = {parameter.expression}")

    show(setup.operations, "  ")


def main():
    sample_library()
    state = host.install("mm")
    host.add_setup(state.cam, "Setup1", active=True, models=[sample_part()])

    user.start_addin()
    import cam_core

    show_panel(state)
    command = user.click_command(cam_core.COMMAND_ID_DRILL)
    show_dialog(command)
    show_holes(cam_core, state.app)
    user.press_ok(command)
    show_operations(state.cam.setups[0])

    print("Messages shown:")
    for message in state.ui.messages:
        title = f" [{message.title}]" if message.title else ""
        print(f"  -{title} {message.text}")
    if not state.ui.messages:
        print("  (none)")

    user.stop_addin()
    remaining = [d.id for d in state.ui.commandDefinitions if d.id.startswith("VantrelTools")]
    print(f"Stopped; command definitions left: {remaining or 'none'}")


if __name__ == "__main__":
    main()
