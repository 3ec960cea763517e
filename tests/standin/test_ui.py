"""User interface of the stand-in host: message boxes, commands, inputs,
toolbars and progress dialogs."""

import pytest

import adsk.core as core
from adsk._host import HostError
from testkit import host, user

Buttons = core.MessageBoxButtonTypes
Results = core.DialogResults


def new_command(ui, command_id="Test_v1"):
    definition = ui.commandDefinitions.addButtonDefinition(command_id, "Test", "tip", "/no/such/folder")
    return user.fire_command_created(definition)


def test_message_boxes_are_recorded_and_answered_from_the_queue(host_state):
    ui = core.Application.get().userInterface
    ui.answers.extend([Results.DialogNo])
    answers = [
        ui.messageBox("Delete 'Steel'?", "Confirm Deletion", Buttons.YesNoButtonType),
        ui.messageBox("Again?", "Confirm Deletion", Buttons.YesNoButtonType),
        ui.messageBox("Done."),
    ]
    assert answers == [Results.DialogNo, Results.DialogYes, Results.DialogOK]
    assert [(m.text, m.title, m.buttons) for m in ui.messages] == [
        ("Delete 'Steel'?", "Confirm Deletion", Buttons.YesNoButtonType),
        ("Again?", "Confirm Deletion", Buttons.YesNoButtonType),
        ("Done.", "", Buttons.OKButtonType),
    ]
    assert [e["text"] for e in core.LOG.of("messageBox")] == ["Delete 'Steel'?", "Again?", "Done."]


def test_a_new_command_has_host_defaults_and_no_inputs(host_state):
    command = new_command(host_state.ui)
    assert (command.okButtonText, command.cancelButtonText, command.isCancelButtonDisplayed) == ("OK", "Cancel", True)
    assert command.commandInputs.count == 0 and not command.commandInputs
    assert command.parentCommandDefinition.id == "Test_v1"


class TestInputIds:
    @pytest.fixture
    def command(self, host_state):
        command = new_command(host_state.ui)
        inputs = command.commandInputs
        group = inputs.addGroupCommandInput("heights", "Heights")
        group.children.addValueInput("clearanceHeight", "Clearance (mm)", "mm", core.ValueInput.createByReal(5.0))
        table = group.children.addTableCommandInput("peckTable", "Peck Depth Tiers", 3, "1:1:1")
        for row in (1, 2):
            for column, prefix in enumerate(("peckMin_", "peckMax_", "peckVal_")):
                cell = inputs.addStringValueInput(f"{prefix}{row - 1}", "", f"{row}.{column}")
                table.addCommandInput(cell, row, column)
        return command

    def test_item_by_id_searches_the_whole_command(self, command):
        inputs = command.commandInputs
        assert inputs.itemById("clearanceHeight").value == 5.0
        cell = inputs.itemById("peckMax_1")
        assert cell.value == "2.1" and cell.parentCommand == command
        assert inputs.itemById("nothing") is None
        # placed inputs leave the top level; the group holds only its own
        assert [i.id for i in inputs] == ["heights"]
        assert [i.id for i in inputs.itemById("heights").children] == ["clearanceHeight", "peckTable"]

    def test_group_children_search_only_that_group(self, command):
        other = command.commandInputs.addGroupCommandInput("other", "Other")
        heights = command.commandInputs.itemById("heights")
        assert heights.children.itemById("peckVal_0") is not None
        assert other.children.itemById("peckVal_0") is None

    @pytest.mark.parametrize("place", ["top", "group", "table"])
    def test_a_duplicate_id_raises_wherever_the_first_one_is(self, command, place):
        existing = {"top": "heights", "group": "clearanceHeight", "table": "peckMin_0"}[place]
        group = command.commandInputs.itemById("heights")
        with pytest.raises(HostError):
            group.children.addStringValueInput(existing, "", "")
        with pytest.raises(HostError):
            command.commandInputs.addBoolValueInput(existing, "", False)

    def test_delete_row_frees_the_ids_and_moves_rows_up(self, command):
        inputs = command.commandInputs
        table = inputs.itemById("peckTable")
        assert table.rowCount == 3  # row 0 (headers) is empty here but counted
        assert table.deleteRow(1) is True
        assert inputs.itemById("peckMin_0") is None
        assert table.getInputAtPosition(1, 0).id == "peckMin_1"
        assert table.rowCount == 2
        again = inputs.addStringValueInput("peckMin_0", "", "0.0")
        table.addCommandInput(again, 2, 0)
        assert inputs.itemById("peckMin_0") == again
        assert [(p.input.id, p.row, p.column) for p in user.walk_inputs(command) if p.container == table] == [
            ("peckMin_1", 1, 0), ("peckMax_1", 1, 1), ("peckVal_1", 1, 2), ("peckMin_0", 2, 0)]

    def test_walk_lists_every_input_in_creation_order_with_its_place(self, command):
        placed = [(p.input.id, p.container.id if p.container else None, p.row, p.column)
                  for p in user.walk_inputs(command)]
        assert placed[:4] == [("heights", None, None, None), ("clearanceHeight", "heights", None, None),
                              ("peckTable", "heights", None, None), ("peckMin_0", "peckTable", 1, 0)]
        assert len(placed) == 9


class TestDropDown:
    @pytest.fixture
    def drop_down(self, host_state):
        return new_command(host_state.ui).commandInputs.addDropDownCommandInput(
            "materialPreset", "Material", core.DropDownStyles.TextListDropDownStyle)

    def test_the_last_item_added_selected_is_the_selected_one(self, drop_down):
        items = drop_down.listItems
        for name, selected in [("AL6061", True), ("Brass", False), ("Steel", True)]:
            items.add(name, selected, "")
        assert drop_down.selectedItem.name == "Steel"
        assert [i.isSelected for i in items] == [False, False, True]

    def test_selecting_an_item_clears_the_others_and_clear_leaves_none(self, drop_down):
        items = drop_down.listItems
        first = items.add("AL6061", True, "")
        items.add("Steel", False, "")
        items.item(items.count - 1).isSelected = True
        assert (first.isSelected, drop_down.selectedItem.name) == (False, "Steel")
        items.item(1).isSelected = False
        assert drop_down.selectedItem is None
        items.add("Brass", True, "")
        items.clear()
        assert (len(items), drop_down.selectedItem) == (0, None)

    def test_a_check_box_drop_down_keeps_several_selected(self, host_state):
        drop_down = new_command(host_state.ui).commandInputs.addDropDownCommandInput(
            "kinds", "Kinds", core.DropDownStyles.CheckBoxDropDownStyle)
        drop_down.listItems.add("a", True)
        drop_down.listItems.add("b", True)
        assert [i.isSelected for i in drop_down.listItems] == [True, True]


def test_inputs_keep_their_arguments_unchanged(host_state):
    inputs = new_command(host_state.ui).commandInputs
    spinner = inputs.addIntegerSpinnerCommandInput("maxSpindle", "Max", 1000, 120000, 4, 197)
    value = inputs.addValueInput("feed", "Feed (in)", "in", core.ValueInput.createByReal(2.54))
    box = inputs.addTextBoxCommandInput("error", "", "<b>x</b>", 2, True)
    check = inputs.addBoolValueInput("createChamferOps", "Chamfer", True, "", True)
    button = inputs.addBoolValueInput("newBtn", "New", False)
    assert (spinner.minimumValue, spinner.maximumValue, spinner.spinStep, spinner.value) == (1000, 120000, 4, 197)
    assert (value.unitType, value.value) == ("in", 2.54)
    assert (box.text, box.formattedText, box.numRows, box.isReadOnly) == ("<b>x</b>", "<b>x</b>", 2, True)
    assert (check.isCheckBox, check.value, button.isCheckBox, button.value, button.resourceFolder) == (
        True, True, False, False, "")


def test_handlers_are_notified_in_the_order_added_with_cast_args(host_state):
    command = new_command(host_state.ui)
    button = command.commandInputs.addBoolValueInput("peckAddRowBtn", "Add Row", False)
    seen = []

    class Handler(core.InputChangedEventHandler):
        def __init__(self, tag):
            super().__init__()
            self.tag = tag

        def notify(self, args):
            changed = core.InputChangedEventArgs.cast(args)
            seen.append((self.tag, changed.input.id, changed.input.value))

    for tag in ("first", "second"):
        command.inputChanged.add(Handler(tag))
    user.click_button(command, "peckAddRowBtn")
    assert seen == [("first", "peckAddRowBtn", True), ("second", "peckAddRowBtn", True)]
    assert button.value is True
    assert core.InputChangedEventArgs.cast(core.CommandEventArgs(command)) is None


class TestToolbar:
    def test_installed_workspace_variants(self):
        assert host.install().milling_tab.id == "CAMMillingTab"
        state = host.install(milling_tab=False)
        assert state.workspace.toolbarTabs.itemById("CAMMillingTab") is None
        assert state.workspace.toolbarPanels is not None
        state = host.install(workspace=False)
        assert state.ui.workspaces.itemById("CAMEnvironment") is None

    def test_panels_and_controls_by_id(self, host_state):
        definition = host_state.ui.commandDefinitions.addButtonDefinition("Cmd_v1", "Cmd", "", "")
        panels = host_state.milling_tab.toolbarPanels
        panel = panels.add("ToolsPanel", "TOOLS")
        control = panel.controls.addCommand(definition)
        assert panel.controls.itemById("Cmd_v1") == control and control.isVisible
        with pytest.raises(HostError):
            panels.add("ToolsPanel", "TOOLS")
        assert panel.deleteMe() and panels.itemById("ToolsPanel") is None

    def test_an_existing_panel_from_the_builder(self, host_state):
        definition = host_state.ui.commandDefinitions.addButtonDefinition("Cmd_v1", "Cmd", "", "")
        panel = host.add_panel(host_state.milling_tab.toolbarPanels, "ToolsPanel", "TOOLS", [definition])
        assert host_state.milling_tab.toolbarPanels.itemById("ToolsPanel") == panel
        assert [c.id for c in panel.controls] == ["Cmd_v1"]
        assert host.count("ToolbarPanels.add") == 0

    def test_a_deleted_definition_is_gone(self, host_state):
        definitions = host_state.ui.commandDefinitions
        definition = definitions.addButtonDefinition("Cmd_v1", "Cmd", "tip", "res/Cmd_v1")
        assert (definition.name, definition.tooltip, definition.resourceFolder) == ("Cmd", "tip", "res/Cmd_v1")
        assert definition.deleteMe() is True
        assert definitions.itemById("Cmd_v1") is None


@pytest.mark.parametrize("cancel_on_read, reads", [(None, [False] * 4), (3, [False, False, True, True])])
def test_progress_dialog_cancel_and_records(host_state, cancel_on_read, reads):
    host_state.ui.progress_cancel_on_read = cancel_on_read
    dialog = host_state.ui.createProgressDialog()
    dialog.show("Generating 3 Toolpaths", "Please wait...", 0, 100)
    observed = [dialog.wasCancelled for _ in range(4)]
    dialog.progressValue = 2
    dialog.progressValue = 4
    dialog.hide()
    assert observed == reads
    assert dialog.shows == [("Generating 3 Toolpaths", "Please wait...", 0, 100)]
    assert dialog.values == [2, 4] and dialog.hides == 1
    assert core.LOG.kinds() == ["createProgressDialog", "progress.show", "progress.value",
                                "progress.value", "progress.hide"]
