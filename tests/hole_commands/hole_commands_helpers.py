"""What the command handler tests share besides fixtures."""

from addin_commands import COMMAND_ID_DRILL
from testkit import user


class FakeDialogModule:
    """A dialog module of the add-in (hole searcher, material editor,
    machine settings) that records how the handlers call it. Its dialog is
    one text box, "fakeDialog". ``fail`` maps a function name to the error
    that function raises once it has done its work."""

    def __init__(self, fail=None):
        self.calls = []
        self.fail = fail or {}

    def _record(self, name, *args):
        self.calls.append((name,) + args)
        if name in self.fail:
            raise self.fail[name]

    def create_ui(self, inputs, app):
        inputs.addTextBoxCommandInput("fakeDialog", "", "fake dialog", 1, True)
        self._record("create_ui", inputs, app)

    def handle_input_changed(self, inputs, changed_input, ui):
        self._record("handle_input_changed", inputs, changed_input, ui)

    def handle_execute(self, inputs, ui):
        self._record("handle_execute", inputs, ui)


def input_ids(command):
    return [placed.input.id for placed in user.walk_inputs(command)]


def run_main_command(ticks=(), selections=None, texts=None):
    """Open the main command, tick the boxes, select list items and type
    texts (input id -> text), then press OK. Answers the command."""
    command = user.click_command(COMMAND_ID_DRILL)
    for input_id in ticks:
        user.click_button(command, input_id)
    for input_id, name in (selections or {}).items():
        user.select_item(command, input_id, name)
    for input_id, text in (texts or {}).items():
        command.commandInputs.itemById(input_id).value = text
    user.press_ok(command)
    return command


def folder_tree(operations):
    """Names of a setup's operations, a folder as (name, [its contents])."""
    return [(item.name, folder_tree(item.operations)) if item.strategy == "folder" else item.name
            for item in operations]
