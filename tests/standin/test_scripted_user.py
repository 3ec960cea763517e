"""The scripted user drives a small add-in written for the test."""

import sys
import textwrap

import pytest

import adsk.core as core
from adsk._host import HostError
from testkit import user

FAKE_CAM_CORE = '''
import adsk.core

_handlers = []


class Executed(adsk.core.CommandEventHandler):
    def notify(self, args):
        inputs = args.command.commandInputs
        ui = adsk.core.Application.get().userInterface
        ui.messageBox("rows: " + str(inputs.itemById("rows").rowCount), "Done")


class Changed(adsk.core.InputChangedEventHandler):
    def notify(self, args):
        changed = adsk.core.InputChangedEventArgs.cast(args).input
        if changed.id == "addRow":
            changed.value = False
            command = changed.parentCommand
            table = command.commandInputs.itemById("rows")
            row = table.rowCount
            cell = command.commandInputs.addStringValueInput("cell_" + str(row), "", "new")
            table.addCommandInput(cell, row, 0)


class Created(adsk.core.CommandCreatedEventHandler):
    def __init__(self):
        super().__init__()

    def notify(self, args):
        command = args.command
        command.okButtonText = "Save"
        inputs = command.commandInputs
        inputs.addTableCommandInput("rows", "Rows", 1, "1")
        inputs.addBoolValueInput("addRow", "Add Row", False)
        for handler in (Executed(), Changed()):
            _handlers.append(handler)
        command.execute.add(_handlers[-2])
        command.inputChanged.add(_handlers[-1])


def start_addin(context):
    ui = adsk.core.Application.get().userInterface
    definition = ui.commandDefinitions.addButtonDefinition("Fake_v1", "Fake", "A fake", "")
    handler = Created()
    definition.commandCreated.add(handler)
    _handlers.append(handler)


def stop_addin(context):
    global _handlers
    _handlers = []
    adsk.core.Application.get().userInterface.commandDefinitions.itemById("Fake_v1").deleteMe()
'''


@pytest.fixture
def fake_addin(tmp_path, monkeypatch):
    (tmp_path / "cam_core.py").write_text(textwrap.dedent(FAKE_CAM_CORE))
    monkeypatch.syspath_prepend(str(tmp_path))
    monkeypatch.delitem(sys.modules, "cam_core", raising=False)
    yield
    sys.modules.pop("cam_core", None)


def test_start_click_change_ok_and_stop(host_state, fake_addin):
    user.start_addin()
    command = user.click_command("Fake_v1")
    assert command.okButtonText == "Save"
    user.click_button(command, "addRow")
    user.click_button(command, "addRow")
    table = command.commandInputs.itemById("rows")
    assert [table.getInputAtPosition(r, 0).id for r in range(table.rowCount)] == ["cell_0", "cell_1"]
    assert command.commandInputs.itemById("addRow").value is False
    user.press_ok(command)
    assert host_state.ui.messages[-1][:2] == ("rows: 2", "Done")
    assert [e["event"] for e in core.LOG.of("handler.add")] == ["commandCreated", "execute", "inputChanged"]
    user.stop_addin()
    assert host_state.ui.commandDefinitions.itemById("Fake_v1") is None
    with pytest.raises(HostError):
        user.click_command("Fake_v1")


def test_cancel_runs_no_execute_handler_and_each_click_makes_a_new_command(host_state, fake_addin):
    user.start_addin()
    first = user.click_command("Fake_v1")
    user.press_cancel(first)
    second = user.click_command("Fake_v1")
    assert second != first and second.commandInputs.itemById("rows").rowCount == 0
    assert host_state.ui.messages == []


def test_selecting_a_list_item_fires_input_changed(host_state):
    definition = host_state.ui.commandDefinitions.addButtonDefinition("List_v1", "List", "", "")
    command = user.fire_command_created(definition)
    drop_down = command.commandInputs.addDropDownCommandInput(
        "materialList", "", core.DropDownStyles.TextListDropDownStyle)
    for name in ("AL6061", "Steel"):
        drop_down.listItems.add(name, name == "AL6061", "")
    seen = []

    class Changed(core.InputChangedEventHandler):
        def notify(self, args):
            seen.append(args.input.selectedItem.name)

    command.inputChanged.add(Changed())
    user.select_item(command, "materialList", "Steel")
    assert seen == ["Steel"]
    with pytest.raises(HostError):
        user.select_item(command, "materialList", "Brass")

