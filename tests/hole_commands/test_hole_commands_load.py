"""hole_commands' load: the modules it binds and when an optional one counts
as absent. Each case loads the add-in afresh, from a copy of the add-in
folder that lacks some modules or has fakes ahead of it."""

import json

import pytest

from addin_commands import COMMAND_ID_MATERIAL, COMMAND_ID_SEARCH, COMMAND_ID_SETTINGS

# module -> the name hole_commands binds it under
OPTIONAL = {
    "cavity_report": "hole_searcher",
    "material_editor": "manage_materials",
    "axis_split": "hole_3x2",
    "machine_limits": "machine_settings",
    "path_sweeper": "sweeper",
}
DIALOG_COMMANDS = {
    "cavity_report": COMMAND_ID_SEARCH,
    "material_editor": COMMAND_ID_MATERIAL,
    "machine_limits": COMMAND_ID_SETTINGS,
}
ERROR_BOXES = {
    "cavity_report": "Error: locator_ui not found.",
    "material_editor": "Error: mat_editor not found.",
    "machine_limits": "Error: machine_limits not found.",
}

FAKE_DIALOG_MODULE = """
    def create_ui(inputs, app):
        inputs.addTextBoxCommandInput("fakeDialog", "", __name__, 1, True)

    def handle_input_changed(inputs, changed_input, ui):
        pass

    def handle_execute(inputs, ui):
        pass
"""

# What a compiled module's import raises when its load raised `error`.
COMPILED_MODULE_FAILING_WITH = """
    try:
        raise {error}
    except Exception as error:
        raise ImportError("initialization failed") from error
"""

# Starts the add-in in a stand-in host, opens the three dialogs, and prints
# what the user would see and what hole_commands bound.
SCRIPT = """
    import json
    from testkit import host, user

    state = host.install()
    def causes(error):
        # the error, then what caused it, and so on
        chain = []
        while error is not None:
            chain.append(f"{type(error).__name__}: {error}")
            error = error.__cause__
        return chain

    report = {"dialogs": {}}
    try:
        user.start_addin()
    except Exception as error:
        report["start_error"] = causes(error)
    try:
        import hole_commands
    except Exception as error:
        report["load_error"] = causes(error)
    else:
        report["bound"] = {name: getattr(getattr(hole_commands, name), "__name__", None)
                           for name in %(names)r}
        for command_id in %(commands)r:
            command = user.click_command(command_id)
            report["dialogs"][command_id] = {
                "inputs": [placed.input.id for placed in user.walk_inputs(command)],
                "error box": getattr(command.commandInputs.itemById("error"), "text", None),
                "ok": command.okButtonText,
            }
    report["messages"] = [message.text for message in state.ui.messages]
    print(json.dumps(report))
"""


@pytest.fixture
def load_addin(fresh_python, addin_copy, tmp_path):
    """load_addin(without=(), fakes={}) -> the report of SCRIPT."""

    def load(without=(), fakes=None):
        path = addin_copy(without, fakes)
        script = SCRIPT % {"names": sorted(OPTIONAL.values()), "commands": sorted(DIALOG_COMMANDS.values())}
        output = fresh_python.check(script, path=path, env={"APPDATA": str(tmp_path / "appdata")})
        return json.loads(output.splitlines()[-1])

    return load


def fakes_for(modules, source=FAKE_DIALOG_MODULE):
    return {module: source for module in modules}


def test_present_modules_are_bound_under_their_names(load_addin):
    report = load_addin(without=OPTIONAL, fakes=fakes_for(OPTIONAL))

    assert report["bound"] == {name: module for module, name in OPTIONAL.items()}
    for module, command_id in DIALOG_COMMANDS.items():
        assert "fakeDialog" in report["dialogs"][command_id]["inputs"]
        assert report["dialogs"][command_id]["error box"] is None
    assert report["messages"] == []


ABSENCES = {
    "not in the folder": None,
    "an import inside it fails": "import borvia_module_that_is_nowhere\n",
    "an import inside a compiled module fails": COMPILED_MODULE_FAILING_WITH.format(
        error="ModuleNotFoundError(\"No module named 'adsk'\")"),
}


@pytest.mark.parametrize("absence", list(ABSENCES))
@pytest.mark.parametrize("module", list(OPTIONAL))
def test_a_module_that_cannot_be_imported_is_none(load_addin, module, absence):
    fakes = fakes_for(set(OPTIONAL) - {module})
    if ABSENCES[absence] is not None:
        fakes[module] = ABSENCES[absence]
    report = load_addin(without=OPTIONAL, fakes=fakes)

    assert report["bound"] == {name: (None if other == module else other) for other, name in OPTIONAL.items()}
    assert report["messages"] == []
    if module in DIALOG_COMMANDS:
        dialog = report["dialogs"][DIALOG_COMMANDS[module]]
        assert dialog["error box"] == ERROR_BOXES[module]
        assert "fakeDialog" not in dialog["inputs"]


@pytest.mark.parametrize("compiled", [False, True], ids=["module", "compiled module"])
@pytest.mark.parametrize("module", list(OPTIONAL))
def test_any_other_error_while_an_optional_module_loads_ends_the_load(load_addin, module, compiled):
    fakes = fakes_for(set(OPTIONAL) - {module})
    error = f"ValueError('{module} is broken')"
    fakes[module] = COMPILED_MODULE_FAILING_WITH.format(error=error) if compiled else f"raise {error}\n"
    report = load_addin(without=OPTIONAL, fakes=fakes)

    assert report["load_error"][-1] == f"ValueError: {module} is broken"
    assert "bound" not in report


def test_a_broken_dialog_module_keeps_the_add_in_from_starting(load_addin):
    report = load_addin(without=OPTIONAL, fakes={"cavity_report": "raise ValueError('cavity_report is broken')\n"})

    [message] = report["messages"]
    assert message.startswith("Failed to run Add-In:\nTraceback (most recent call last):\n")
    assert "ValueError: cavity_report is broken\n" in message


@pytest.mark.parametrize("module", ["cam_core", "materials"])
def test_without_a_required_module_hole_commands_does_not_load(load_addin, module):
    report = load_addin(without=[module])

    assert report["load_error"][-1] == f"ModuleNotFoundError: No module named '{module}'"
