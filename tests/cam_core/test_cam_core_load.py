"""cam_core's load: constants, the module search path, the resources folder,
and the modules it binds, each missing or broken case in a new interpreter
on a copy of the add-in folder."""

import json
import os
import shutil
import struct
import sys
from pathlib import Path

import pytest

import cam_core
from borvia_paths import ADDIN_DIR, STANDIN_DIR

COMMAND_IDS = ["VantrelTools_Drill_v1", "VantrelTools_Search_v1", "VantrelTools_Material_v1",
               "VantrelTools_Settings_v1"]

MATERIALS_MISSING_BOX = [
    "Fatal Error: Could not import 'materials'.\nMake sure the file is in the same folder as this Add-In.",
    "BORVIA Load Error"]

# Loads cam_core in a host state and prints what the load left behind.
REPORT = """
    import json, sys
    from testkit import host
    state = host.install()
    {host_state}
    before = list(sys.path)
    import cam_core
    print(json.dumps({{
        "messages": [[m.text, m.title] for m in state.ui.messages],
        "materials": cam_core.materials is None,
        "axis_split": getattr(cam_core.axis_split, "__name__", None),
        "current_file_path": cam_core.current_file_path,
        "module_file": cam_core.__file__,
        "current_dir": cam_core.current_dir,
        "RESOURCES_DIR": cam_core.RESOURCES_DIR,
        "path_before": before,
        "path_after": sys.path,
    }}))
"""


def report(fresh_python, folder, host_state="", **kwargs):
    result = fresh_python.run(REPORT.format(host_state=host_state),
                              path=[str(folder), str(STANDIN_DIR)], **kwargs)
    assert result.returncode == 0, result.stderr
    *console, last = result.stdout.splitlines()
    return json.loads(last), console


@pytest.fixture
def addin_copy(tmp_path):
    """A copy of the add-in folder, without the modules named, and with
    Python modules of the given sources laid beside the others."""
    def make(without=(), modules=None):
        folder = tmp_path / "Borvia"
        folder.mkdir()
        for entry in ADDIN_DIR.iterdir():
            if entry.is_file() and entry.name.split(".")[0] not in without:
                shutil.copy2(entry, folder / entry.name)
        for name, source in (modules or {}).items():
            (folder / f"{name}.py").write_text(source)
        return folder
    return make


class TestLoadedModule:
    def test_constants(self):
        assert [getattr(cam_core, name) for name in (
            "ADDIN_NAME", "PANEL_ID",
            "COMMAND_ID_DRILL", "COMMAND_NAME_DRILL", "COMMAND_DESC_DRILL",
            "COMMAND_ID_SEARCH", "COMMAND_NAME_SEARCH", "COMMAND_DESC_SEARCH",
            "COMMAND_ID_MATERIAL", "COMMAND_NAME_MATERIAL", "COMMAND_DESC_MATERIAL",
            "COMMAND_ID_SETTINGS", "COMMAND_NAME_SETTINGS", "COMMAND_DESC_SETTINGS")] == [
            "BORVIA", "VantrelToolsPanel_v1",
            "VantrelTools_Drill_v1", "Borvia",
            "Automatically finds holes and creates drilling/tapping/boring/milling operations.",
            "VantrelTools_Search_v1", "Hole Searcher",
            "Scans the active setup and provides a summary report of all drillable holes.",
            "VantrelTools_Material_v1", "Manage Materials", "Add, edit, or delete custom material presets.",
            "VantrelTools_Settings_v1", "Machine Settings",
            "Configure machine limits (clearance, retract height, max spindle speed & feed)."]
        bore = (cam_core.BORE_MIN_DIA_MM, cam_core.ROUGH_TOOL_RATIO, cam_core.FINISH_TOOL_RATIO,
                cam_core.STEPOVER_CEILING)
        assert bore == (15.0, 0.7, 0.8, 0.6) and all(type(value) is float for value in bore)

    def test_paths_lie_beside_the_module_file(self):
        module_file = os.path.abspath(cam_core.__file__)
        assert cam_core.current_file_path == module_file
        assert cam_core.current_dir == os.path.dirname(module_file)
        assert cam_core.RESOURCES_DIR == os.path.join(cam_core.current_dir, "resources")
        assert cam_core.current_dir in sys.path

    def test_binds_the_modules_its_functions_use(self):
        import iso_threads
        import materials

        assert cam_core.materials is materials
        assert cam_core.iso_threads is iso_threads

    def test_resources_hold_the_icons_of_every_command_and_the_dialog_images(self):
        def png_size(path):
            data = path.read_bytes()
            assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR"
            return struct.unpack(">II", data[16:24])

        resources = Path(cam_core.RESOURCES_DIR)
        for command_id in COMMAND_IDS:
            folder = resources / command_id
            for size in (16, 32, 64):
                assert png_size(folder / f"{size}x{size}.png") == (size, size)
        for image in ("icon.png", "iconSearch.png", "IconMat.png"):
            assert png_size(resources / image)[0] > 0


class TestLoadInANewInterpreter:
    def test_shared_state_starts_empty(self, fresh_python):
        out = fresh_python.check("""
            import cam_core
            print(type(cam_core._commandInputs).__name__, cam_core._commandInputs,
                  type(cam_core._handlers).__name__, cam_core._handlers,
                  type(cam_core._tool_lib_paths).__name__, cam_core._tool_lib_paths)
        """)
        assert out.split() == ["dict", "{}", "list", "[]", "dict", "{}"]

    @pytest.mark.parametrize("linked", [False, True], ids=["folder", "folder reached through a link"])
    def test_a_folder_already_on_the_path_stays_where_it_is(self, fresh_python, addin_copy, tmp_path, linked):
        folder = addin_copy()
        if linked:
            (tmp_path / "Linked").symlink_to(folder, target_is_directory=True)
            folder = tmp_path / "Linked"
        loaded, console = report(fresh_python, folder)

        assert loaded["path_after"] == loaded["path_before"]
        assert loaded["path_before"].count(str(folder)) == 1
        assert loaded["current_file_path"] == os.path.abspath(loaded["module_file"])
        assert loaded["current_dir"] == str(folder)
        assert loaded["RESOURCES_DIR"] == os.path.join(str(folder), "resources")
        assert console == [] and loaded["messages"] == []

    def test_a_missing_folder_is_appended_and_its_modules_import_by_name(self, fresh_python, addin_copy):
        folder = addin_copy()
        out = fresh_python.check(f"""
            import importlib.util, json, sys
            spec = importlib.util.spec_from_file_location("cam_core", {str(next(folder.glob("cam_core*")))!r})
            before = list(sys.path)
            cam_core = importlib.util.module_from_spec(spec)
            sys.modules["cam_core"] = cam_core
            spec.loader.exec_module(cam_core)
            print(json.dumps({{
                "appended": sys.path == before + [{str(folder)!r}],
                "materials": cam_core.materials.__file__,
                "hole_commands": importlib.util.find_spec("hole_commands").origin,
                "resources": cam_core.RESOURCES_DIR,
            }}))
        """, path=[str(STANDIN_DIR)])
        loaded = json.loads(out)
        assert loaded["appended"]
        assert os.path.dirname(loaded["materials"]) == str(folder)
        assert os.path.dirname(loaded["hole_commands"]) == str(folder)
        assert loaded["resources"] == os.path.join(str(folder), "resources")

    def test_a_path_set_up_error_is_one_console_line_and_the_load_goes_on(self, fresh_python, addin_copy):
        copy = addin_copy()
        # The copy is loaded by file while the modules it imports come from
        # the built folder; a search path that cannot grow makes the set-up fail.
        out = fresh_python.check(f"""
            import importlib.util, sys
            spec = importlib.util.spec_from_file_location("cam_core", {str(next(copy.glob("cam_core*")))!r})
            sys.path = tuple(sys.path)
            cam_core = importlib.util.module_from_spec(spec)  # runs the load
            sys.modules["cam_core"] = cam_core
            spec.loader.exec_module(cam_core)
            print(cam_core.RESOURCES_DIR, {str(copy)!r} in sys.path)
        """)
        console, last = out.splitlines()
        assert console == "Error in cam_core sys.path: 'tuple' object has no attribute 'append'"
        assert last == f"{os.path.join(str(copy), 'resources')} False"

    def test_the_resources_folder_is_found_when_the_path_set_up_failed_early(self, fresh_python, addin_copy):
        copy = addin_copy()
        out = fresh_python.check("""
            import os.path
            real_abspath, calls = os.path.abspath, []
            def failing_once(path):
                calls.append(path)
                if len(calls) == 1:
                    raise OSError("no folder yet")
                return real_abspath(path)
            os.path.abspath = failing_once
            import cam_core
            os.path.abspath = real_abspath
            print(cam_core.current_dir)
            print(cam_core.RESOURCES_DIR)
            print(hasattr(cam_core, "current_file_path"))
        """, path=[str(copy), str(STANDIN_DIR)])
        assert out.splitlines() == [
            "Error in cam_core sys.path: no folder yet",
            str(copy), os.path.join(str(copy), "resources"), "False"]

    @pytest.mark.parametrize("host_state, boxes", [
        ("", [MATERIALS_MISSING_BOX]),
        ("host.app_get_returns_none()", []),
        ("host.change(state.app, \"userInterface\", None)", []),
        ("host.app_get_raises()", []),
    ], ids=["user interface", "no application", "no user interface", "application fails"])
    def test_missing_materials_is_reported_once_and_the_load_completes(
            self, fresh_python, addin_copy, host_state, boxes):
        loaded, console = report(fresh_python, addin_copy(without={"materials"}), host_state)

        assert loaded["messages"] == boxes
        assert loaded["materials"] is True
        assert console == []

    def test_without_materials_the_start_is_refused_and_nothing_is_touched(self, fresh_python, addin_copy):
        out = fresh_python.check("""
            import json
            from testkit import host, user
            state = host.install()
            with host.unrecorded():
                earlier = state.ui.commandDefinitions.addButtonDefinition("VantrelTools_Drill_v1", "Old", "", "")
            import cam_core
            user.start_addin()
            print(json.dumps({
                "messages": [[m.text, m.title] for m in state.ui.messages],
                "definitions": [d.id for d in state.ui.commandDefinitions],
                "kept": state.ui.commandDefinitions.item(0) == earlier,
                "handlers": len(earlier.commandCreated.handlers) + len(cam_core._handlers),
                "panels": len(state.milling_tab.toolbarPanels),
            }))
        """, path=[str(addin_copy(without={"materials"})), str(STANDIN_DIR)])
        assert json.loads(out) == {
            "messages": [MATERIALS_MISSING_BOX,
                         ["BORVIA Load Error: Could not load 'materials'.\n"
                          "Please ensure it is in the same folder as the Add-In.", "Load Error"]],
            "definitions": ["VantrelTools_Drill_v1"], "kept": True, "handlers": 0, "panels": 0}

    @pytest.mark.parametrize("modules, bound", [
        ({}, None),
        ({"axis_split": "AXES = 5\n"}, "axis_split"),
        ({"axis_split": "import a_module_nobody_ships\n"}, None),
    ], ids=["absent", "present", "its own import fails"])
    def test_axis_split_is_optional(self, fresh_python, addin_copy, modules, bound):
        loaded, console = report(fresh_python, addin_copy(modules=modules))

        assert loaded["axis_split"] == bound
        assert loaded["messages"] == [] and console == []

    @pytest.mark.parametrize("without, modules, error", [
        ({"iso_threads"}, {}, "ModuleNotFoundError: No module named 'iso_threads'"),
        ((), {"axis_split": "raise ValueError('broken axis module')\n"}, "ValueError: broken axis module"),
        ({"materials"}, {"materials": "raise KeyError('Drilling')\n"}, "KeyError: 'Drilling'"),
    ], ids=["iso_threads missing", "axis_split broken", "materials broken"])
    def test_the_load_fails(self, fresh_python, addin_copy, without, modules, error):
        folder = addin_copy(without=without, modules=modules)
        result = fresh_python.run("import cam_core", path=[str(folder), str(STANDIN_DIR)])

        assert result.returncode != 0
        assert result.stderr.rstrip().splitlines()[-1] == error

    def test_a_missing_host_package_fails_the_load(self, fresh_python):
        result = fresh_python.run("import cam_core", path=[str(ADDIN_DIR)])

        assert result.stderr.rstrip().splitlines()[-1] == "ModuleNotFoundError: No module named 'adsk'"
