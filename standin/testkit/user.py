"""The scripted user: starts and stops the add-in, clicks commands, changes
inputs, presses OK or Cancel, as the host would fire its events.

    user.start_addin()
    command = user.click_command("SomeCommand_v1")
    user.click_button(command, "addRowBtn")
    user.press_ok(command)
"""

from collections import namedtuple

from adsk._app import Application
from adsk._host import HostError
from adsk._ui import (Command, CommandCreatedEventArgs, CommandEventArgs,
                      InputChangedEventArgs)

from . import entry


def start_addin(context=None):
    """Run the entry script's start (imports cam_core on first use)."""
    entry.run(context if context is not None else {})


def stop_addin(context=None):
    entry.stop(context if context is not None else {})


def fire_command_created(definition):
    """A new command of ``definition`` after every commandCreated handler ran."""
    command = Command(definition)
    definition._commandCreated._fire(CommandCreatedEventArgs(command))
    return command


def click_command(command_id, ui=None):
    """Click the button of a command definition found by id."""
    ui = ui if ui is not None else Application._current.userInterface
    definition = ui.commandDefinitions._find(command_id)
    if definition is None:
        raise HostError(f"no command definition '{command_id}'")
    return fire_command_created(definition)


def _input(command, input):
    if isinstance(input, str):
        found = command._registry.get(input)
        if found is None:
            raise HostError(f"the command has no input '{input}'")
        return found
    return input


def fire_input_changed(command, input):
    """Fire inputChanged for an input (or its id), after the test changed it."""
    input = _input(command, input)
    container = input._container if input._container is not None else command._commandInputs
    args = InputChangedEventArgs(input, container)
    command._inputChanged._fire(args)
    return args


def click_button(command, input):
    """Click a button (or tick a check box): its value turns true, then inputChanged."""
    input = _input(command, input)
    input._value = True
    return fire_input_changed(command, input)


def select_item(command, input, name):
    """Select the list item ``name`` of a drop-down, then inputChanged."""
    input = _input(command, input)
    item = next((i for i in input._listItems._items if i._name == name), None)
    if item is None:
        raise HostError(f"the drop-down '{input._id}' has no item '{name}'")
    input._listItems._select(item)
    return fire_input_changed(command, input)


def press_ok(command):
    """Fire execute, then destroy, as OK does."""
    command._execute._fire(CommandEventArgs(command))
    command._destroy._fire(CommandEventArgs(command))


def press_cancel(command):
    """Cancel: only destroy is fired."""
    command._destroy._fire(CommandEventArgs(command))


Placed = namedtuple("Placed", "input container row column")


def walk_inputs(command):
    """Every input of the command in creation order, with where it sits:
    ``container`` none (top level), a group, or a table (with row, column)."""
    placed = []
    for input in command._created:
        if input._table is not None:
            row, column = input._table._place_of(input)
            placed.append(Placed(input, input._table, row, column))
        else:
            group = input._container._owner if input._container is not None else None
            placed.append(Placed(input, group, None, None))
    return placed
