"""The add-in's four commands as the scripted user meets them: their ids,
the inputs of an open dialog, and the message boxes shown."""

COMMAND_ID_DRILL = "VantrelTools_Drill_v1"
COMMAND_ID_SEARCH = "VantrelTools_Search_v1"
COMMAND_ID_MATERIAL = "VantrelTools_Material_v1"
COMMAND_ID_SETTINGS = "VantrelTools_Settings_v1"


def item(command, id):
    """The input of that id anywhere in the command's dialog, or none."""
    return command.commandInputs.itemById(id)


def messages(state):
    """(text, title) of every message box shown."""
    return [(message.text, message.title) for message in state.ui.messages]
