"""The commands the fault sweep drives: how each is prepared, the user's
steps, and the messages it may end in.

A message is allowed when it is one of the texts the command's dialogs and
entry points show, a catch-all text with a trace after it included. Steps
on inputs the dialog lacks (a build cut short by a fault) are skipped: the
user cannot click what is not there.
"""

import json
import os
import re

import iso_threads
from adsk._app import Application
from addin_commands import COMMAND_ID_DRILL, COMMAND_ID_MATERIAL, COMMAND_ID_SEARCH, COMMAND_ID_SETTINGS
from testkit import host, libraries, parts, user

AL6061 = "AL6061 (Al-Mg-Si)"
USER_PRESET = "Shop Alloy"
TRACE = r"\n(?s:.+)"  # a catch-all's trace after its phase text


def _preset(vc):
    return {"Drilling": {"Vc": vc, "fn_tiers": [[2.0, 0.03], [12.0, 0.12]]},
            "Tapping": {"Vc": 20.0, "fn_is_pitch": True}, "Milling": {"Vc": 250.0, "fz": 0.05}}


def write_data_files(data_folder):
    """A user preset file and a settings file, so that an untouched file can
    be told from a rewritten one."""
    os.makedirs(data_folder, exist_ok=True)
    with open(os.path.join(data_folder, "User_Materials.json"), "w") as handle:
        json.dump({USER_PRESET: _preset(120.0)}, handle)
    with open(os.path.join(data_folder, "machine_settings.json"), "w") as handle:
        json.dump({"clearance_height_mm": 8.0, "retract_height_mm": 2.0, "max_spindle_rpm": 9000,
                   "max_feed_mmpm": 4000,
                   "peck_depth_tiers": [{"min_dia_mm": 0.0, "max_dia_mm": 6.0, "peck_mm": 2.0},
                                        {"min_dia_mm": 6.01, "max_dia_mm": 999.0, "peck_mm": 4.0}]}, handle)


def small_part(state):
    """A plate with one hole of each family, in an active setup."""
    plate = parts.make_plate((12.0, 6.0), 1.0)
    parts.add_hole(plate, 1.5, 1.5, [(0.68, None)], through=True)
    parts.add_counterbore(plate, 4.0, 1.5, 1.0, 0.3, 0.6)
    parts.add_thread_hole(plate, 6.5, 1.5, iso_threads.ISO_THREAD_RANGES["M8x1.25"][:2])
    parts.add_thread_hole(plate, 9.0, 1.5, iso_threads.ISO_THREAD_RANGES["M10x1.5"][:2])
    parts.add_hole(plate, 3.0, 4.0, [(2.0, None)], through=True)
    return host.add_setup(state.cam, "Setup1", active=True, models=[plate])


def tool_library(appdata):
    libraries.write_library(appdata, "Shop/Drills.json", [
        libraries.spot_drill(10.0), libraries.drill(6.8), libraries.drill(5.0), libraries.drill(8.5),
        libraries.tap(8, 1.25), libraries.thread_mill(6.0, 1.5), libraries.flat_end_mill(10.0)])


def _has(command, input_id):
    return command is not None and input_id in command._registry


class Command:
    """One command of the sweep. ``steps(state)`` yields (step name, action);
    an action takes the command the first step opened."""

    name = ""
    messages = ()  # (text pattern, title) pairs; title none: any
    save_reports = ()  # titles of the messages that report a save
    clean_titles = ()  # the titles of the messages a clean run shows

    def prepare(self, appdata):
        state = host.install("mm")
        small_part(state)
        tool_library(appdata)
        user.start_addin()
        return state

    def steps(self):
        return []

    def forget(self):
        """Undo what ``prepare`` bound beyond the host."""

    def run(self, state, record):
        """The user's steps; ``record(step, error)`` gets an error that
        reached the host, which ends the run."""
        command = None
        for step, action in self.steps():
            try:
                command = action(command) or command
            except Exception as error:  # what the host would receive
                record(step, error)
                return

    def allows(self, text, title):
        return any(re.fullmatch(pattern, text) and (want is None or want == title)
                   for pattern, want in self.messages)

    def reports_save(self, text, title):
        return title in self.save_reports

    def bad_saves(self, files):
        """What is wrong with the files after a reported save."""
        problems = []
        for path, data in files.items():
            if path.endswith(".json"):
                try:
                    json.loads(data)
                except ValueError:
                    problems.append(f"{path} unreadable")
        return problems

    def passes_on(self, case, step, error):
        """Whether an error reaching the host is the one the handlers pass
        on: fetching the application or its user interface before their
        catch-all, in the input-changed and execute handlers."""
        if not step.startswith(("change", "ok")):
            return False
        if case.member not in ("Application.get", "Application.userInterface"):
            return False
        return f"injected fault in {case.member}" in error if case.mode == "raise" else "NoneType" in error


def _open(command_id):
    def click(_):
        with host.unrecorded():  # the host finds its own definition
            definition = Application._current.userInterface.commandDefinitions.itemById(command_id)
        return user.fire_command_created(definition)
    return click


def _click(input_id):
    def click(command):
        if _has(command, input_id):
            user.click_button(command, input_id)
    return click


def _select(input_id, name):
    def select(command):
        if _has(command, input_id) and any(i._name == name for i in command._registry[input_id]._listItems._items):
            user.select_item(command, input_id, name)
    return select


def _type(input_id, text, member="value"):
    def type_text(command):
        if _has(command, input_id):
            with host.unrecorded():  # the user types: no call of the add-in's
                setattr(command._registry[input_id], member, text)
            user.fire_input_changed(command, input_id)
    return type_text


def _ok(command):
    if command is not None:
        user.press_ok(command)


CREATED = (r"Command Created Failed:" + TRACE, "")
CHANGED = (r"Input Changed Failed:" + TRACE, "")
EXECUTED = (r"Command Execution Failed:" + TRACE, "")


class StartAddin(Command):
    name = "start"
    messages = ((r"Failed to run Add-In:" + TRACE, ""),
                (re.escape("Could not find 'CAMEnvironment' workspace."), "Start-up Error"),
                (re.escape("Could not find target 'toolbarPanels'."), "Start-up Error"))

    def prepare(self, appdata):
        return host.install("mm")

    def steps(self):
        return [("start", lambda _: user.start_addin())]


class StopAddin(Command):
    name = "stop"
    messages = ((r"Failed to stop Add-In:" + TRACE, ""),)

    def steps(self):
        return [("stop", lambda _: user.stop_addin())]


LIBRARY_SEARCH = (
    (r"Error: Could not find APPDATA environment variable\.", None),
    (r"Error: Library path does not exist:\n.+", None),
    (r"Failed to search for tool libraries:" + TRACE, None),
)


class MainDialog(Command):
    name = "main dialog"
    messages = (CREATED, CHANGED, EXECUTED) + LIBRARY_SEARCH + (
        (re.escape("CRITICAL: Failed to load 'materials' or Material DB is empty."), None),
        (re.escape("CRITICAL: No Local Tool Libraries (.json) found.\nPlease check your library path:\n"
                   "...\\Autodesk\\CAM360\\libraries\\Local"), None),
    )

    def steps(self):
        return [("open", _open(COMMAND_ID_DRILL)),
                ("change drilling", _click("createNormalDrillingOps")),
                ("change thread cutting", _click("createThreadCuttingOps")),
                ("change bore milling", _click("createBoreMillingOps")),
                ("change chamfer", _click("createChamferOps")),
                ("change bore minimum", _type("boreMinDiaInput", "12")),
                ("change preset", _select("materialPreset", AL6061))]


RUN_MESSAGES = (
    # the run's own
    (r"No operations created\. Check selections, hole types, and tool availability\.", ""),
    (r"Borvia completed: \d+ operation\(s\) created!(\n\(\d+ error operation\(s\) removed automatically\))?", ""),
    (r"No accessible holes found\.", None),
    (r"No accessible holes found \(3\+2 mode\)\.", None),
    (r"Error: Could not find data for '.*'", None),
    (r"Error: Could not find path for selected library: .*", None),
    (r"Error: Failed to load Tool Library:\n.*", None),
    (r"Min size \(.*\) cannot be larger than Max size \(.*\)\.", None),
    (r"Invalid Min Bore Dia: '.*'\. Must be a positive number\.", "Input Error"),
    (r"Invalid Max Bore Dia: '.*'\.", "Input Error"),
    (r"Max Bore Dia cannot be less than Min\.", "Input Error"),
    (r"Invalid Chamfer Tool Dia: '.*'\. Must be a positive number\.", "Input Error"),
    (r"Warning: Spot Drill \u00f8.* mm \(for Chamfer\) not found in selected library\. Skipping Chamfer\.", None),
    (r"Warning: No drill for the tap drill of .* \(\u00f8\d+\.\d\d\) found in selected library\. "
     r"Skipping (Tapping|Thread Milling)\.", None),
    # the CAM context's
    (r"Please open a model file\.", None),
    (r"CAM Product not accessible\.", None),
    (r"Please activate a CAM Setup\.", None),
    (r"No models found in the active setup\.", None),
    (r"Hole Analysis Failed:" + TRACE, None),
    # the builders'
    (r"CAM Operation \((Normal Drill|Tap Drill|Tapping|Bore Milling|Chamfer|Apply Feeds/Speeds)\) Failed:" + TRACE,
     None),
    (r"CRITICAL ERROR: Failed to create folder \(as operation\):\n(?s:.*)", None),
    (r"Could not find API parameter '(pitchDiameterOffset|threadPitch)' for .*", None),
    (r"Error accessing 'tool_numberOfFlutes' parameter for tool '.*':\n(?s:.*)", None),
    (r"Error calculating offset for .*: Nominal Dia is smaller than Drill Dia\.", None),
    (r"Error: Could not read tool_diameter from Chamfer tool '.*'\.", None),
    (r"Error: Tool '.*' is missing 'tool_diameter' parameter\.", None),
    (r"Failed to add Tapping operation for .*", None),
    (r"Failed to create Thread Milling op for .*", None),
    (r"Warning: Could not find 'tool_numberOfFlutes' parameter for tool '.*'\.\nDefaulting to 2 flutes\.", None),
    (r"Warning: Found tools for Pitch .* mm, but NONE are small enough to fit inside .* \(\u00f8.* mm\)\.", None),
    (r"Warning: No drill for \u2300\d+\.\d+(mm|in) found in selected library\. Skipping those holes\.", None),
    (r"Warning: No 'thread mill' tool found for Pitch .* mm in selected library\. Skipping .*\.", None),
    (r"Warning: Tool '.*' has .* flutes\.\nDefaulting to 2 flutes\.", None),
    (r"Warning: Tool for .* \(\u00f8.*, P.*\) not found in selected library\. Skipping Tapping\.", None),
)

# A user who waits a long while for the toolpaths, then cancels.
PATIENCE_READS = 400


class MainRun(MainDialog):
    """OK in the main dialog with every family on, the toolpaths generated
    after a few polls, one family's toolpaths failing and removed by the
    clean-up module."""

    name = "main run"
    messages = MainDialog.messages + RUN_MESSAGES
    clean_titles = ("",)

    def prepare(self, appdata):
        from run_fakes import FakeSweeper

        import hole_commands
        state = super().prepare(appdata)
        hole_commands.sweeper = FakeSweeper()
        host.set_generation(state.cam, polls=3, fails=lambda operation: operation.name.startswith("Chamfer"))
        state.ui.progress_cancel_on_read = PATIENCE_READS
        return state

    def forget(self):
        import hole_commands
        hole_commands.sweeper = hole_commands.hole_3x2 = None

    def steps(self):
        return [("open", _open(COMMAND_ID_DRILL))] + [
            (f"change {box}", _click(box)) for box in (
                "createNormalDrillingOps", "createThreadCuttingOps", "createTappingOps",
                "createBoreMillingOps", "createChamferOps")] + [
            ("change thread window", _select("minThreadCut", "M10x1.5")),
            ("change chamfer tool", _type("chamferSpotDrillDia", "10")),
            ("ok", _ok)]


class AxisModeRun(MainRun):
    """The same in the 3+2-axis mode, through a stand-in of axis_split that
    answers the recognised holes, one of them in a tilted direction."""

    name = "main run 3+2"

    def prepare(self, appdata):
        from run_fakes import FakeAxisSplit

        import cam_core
        import hole_commands
        state = super().prepare(appdata)
        with host.unrecorded():
            context = cam_core._helper_get_cam_context(state.app)
            setup = context["setup"]
            holes = cam_core._helper_analyze_all_holes(
                setup, setup.models, context["setup_z_axis"], context["modelToWcsTransform"], state.ui, [])
        hole_commands.hole_3x2 = FakeAxisSplit(holes=holes, wcs_holes=holes[1:], tilted={"k1": holes[:1]})
        return state

    def steps(self):
        run = super().steps()
        return run[:-1] + [("change 3+2", _click("enable3plus2")), run[-1]]


class HoleSearcher(Command):
    name = "hole searcher"
    messages = (CREATED, EXECUTED, (r"Hole Analysis Failed:" + TRACE, None))

    def steps(self):
        return [("open", _open(COMMAND_ID_SEARCH)), ("ok", _ok)]


MATERIAL_MESSAGES = (CREATED, CHANGED, EXECUTED) + tuple((pattern, title) for pattern, title in (
    (re.escape("Error: Material list not found."), "Delete Error"),
    (re.escape("Cannot delete. Nothing is selected."), "Delete Error"),
    (r"Failed to save changes:\n(?s:.*)", "Error"),
    (r"Error: '.*' not found in user database\.", "Error"),
    (re.escape("Error: Could not find 'formGroup'."), "Save Error"),
    (re.escape("Material Name cannot be empty."), "Save Error"),
    (r"'.*' could not be shown in the form, so nothing was saved\.\n\n(?s:.*)", "Save Error"),
    (r"(Drilling Vc|Tapping Vc|Milling Vc|Milling Fz) must be a finite number\.", "Save Error"),
    (r"Invalid 'Drilling Feed Tiers' format\.\n(?s:.*)", None),
    (r"Failed to parse 'Drilling Feed Tiers':\n(?s:.*)", None),
    (r"Failed to save material:\n(?s:.*)", "Save Error"),
    (r"Input Changed Failed:" + TRACE, ""),
    (r"Execute Failed:" + TRACE, ""),
    (r"Failed in populate_fields:" + TRACE, ""),
    (r"Failed in clear_fields:" + TRACE, ""),
    (r"Are you sure you want to delete '.*'\?\n\n\(This only deletes your custom version\. "
     r"If it's a Default, it will reset\.\)", "Confirm Deletion"),
    (r"'.*' has been deleted/reset\.", "Success"),
    (r"Material '.*' has been saved successfully\.", "Save Complete"),
))


class MaterialSave(Command):
    name = "material editor save"
    messages = MATERIAL_MESSAGES
    save_reports = ("Save Complete",)
    clean_titles = ("Save Complete",)

    def steps(self):
        return [("open", _open(COMMAND_ID_MATERIAL)),
                ("change list", _select("materialList", AL6061)),
                ("change speed", _type("matMillVc", "280", member="expression")),
                ("change clear", _click("newBtn")),
                ("change list again", _select("materialList", USER_PRESET)),
                ("ok", _ok)]


class MaterialDelete(Command):
    name = "material editor delete"
    messages = MATERIAL_MESSAGES
    save_reports = ("Success",)
    clean_titles = ("Confirm Deletion", "Success")

    def steps(self):
        return [("open", _open(COMMAND_ID_MATERIAL)),
                ("change list", _select("materialList", USER_PRESET)),
                ("change delete", _click("deleteBtn")),
                ("change list again", _select("materialList", AL6061))]


class MachineSettings(Command):
    name = "machine settings"
    save_reports = ("Settings Saved",)
    clean_titles = ("Settings Saved",)
    messages = (CREATED, CHANGED, EXECUTED) + tuple((pattern, title) for pattern, title in (
        (re.escape("Clearance Height must be positive."), "Validation Error"),
        (re.escape("Retract Height must be positive."), "Validation Error"),
        (r"(Clearance|Retract) Height must be a finite number\.", "Validation Error"),
        (re.escape("Must have at least 1 tier."), "Validation"),
        (re.escape("Error: Could not find settings inputs."), "Save Error"),
        (r"The settings file could not be shown, so nothing was saved\.\n\n(?s:.*)", "Save Error"),
        (r"Invalid number in Peck Depth row \d+\.", "Validation Error"),
        (r"Peck value in row \d+ must be positive\.", "Validation Error"),
        (r"Min must be less than Max in row \d+\.", "Validation Error"),
        (re.escape("Retract Height should be less than Clearance Height."), "Validation Error"),
        (r"Failed to save settings: (?s:.*)", "Save Error"),
        (r"Settings saved successfully!\n\n(?s:.*)", "Settings Saved"),
        (r"Failed to save settings:" + TRACE, ""),
    ))

    def steps(self):
        return [("open", _open(COMMAND_ID_SETTINGS)),
                ("change add row", _click("peckAddRowBtn")),
                ("change remove row", _click("peckRemoveRowBtn")),
                ("change clearance", _type("clearanceHeight", "12 mm", member="expression")),
                ("ok", _ok)]


COMMANDS = {command.name: command for command in (
    StartAddin(), StopAddin(), MainDialog(), MainRun(), AxisModeRun(), HoleSearcher(), MaterialSave(),
    MaterialDelete(), MachineSettings())}
