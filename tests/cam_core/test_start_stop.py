"""start_addin and stop_addin through the stand-in's entry script: the four
command definitions, their one command-created handler, the panel, and the
message boxes of a host that lacks what the add-in needs."""

import os

import pytest

import cam_core
from adsk._ui import CommandDefinition, CommandDefinitions, ToolbarControls, ToolbarPanels, Workspaces
from testkit import host, user

PANEL_ID = "VantrelToolsPanel_v1"
COMMANDS = [
    ("VantrelTools_Drill_v1", "Borvia",
     "Automatically finds holes and creates drilling/tapping/boring/milling operations."),
    ("VantrelTools_Search_v1", "Hole Searcher",
     "Scans the active setup and provides a summary report of all drillable holes."),
    ("VantrelTools_Material_v1", "Manage Materials", "Add, edit, or delete custom material presets."),
    ("VantrelTools_Settings_v1", "Machine Settings",
     "Configure machine limits (clearance, retract height, max spindle speed & feed)."),
]
COMMAND_IDS = [command_id for command_id, _, _ in COMMANDS]


@pytest.fixture(autouse=True)
def stopped():
    """Each test starts from an add-in that holds no handlers."""
    cam_core._handlers = []


def definitions(ui):
    return list(ui.commandDefinitions)


def existing_definitions(ui, name="Earlier"):
    with host.unrecorded():
        return [ui.commandDefinitions.addButtonDefinition(command_id, name, "old tooltip", "old/folder")
                for command_id in COMMAND_IDS]


def messages(ui):
    return [(m.text, m.title) for m in ui.messages]


def assert_failure_box(ui, phase, last_line):
    [message] = ui.messages
    assert message.title == ""
    assert message.text.startswith(phase)
    assert message.text.endswith(last_line + "\n")


class TestStart:
    def test_registers_four_commands_one_handler_and_the_panel(self, host_state):
        user.start_addin()

        ui = host_state.ui
        assert messages(ui) == []
        assert [(d.id, d.name, d.tooltip, d.resourceFolder) for d in definitions(ui)] == [
            (command_id, name, tooltip, os.path.join(cam_core.RESOURCES_DIR, command_id))
            for command_id, name, tooltip in COMMANDS]
        [handler] = cam_core._handlers
        assert type(handler).__name__ == "CommandCreatedEventHandler"
        assert type(handler).__module__ == "hole_commands"
        assert all(d.commandCreated.handlers == [handler] for d in definitions(ui))

        [panel] = host_state.milling_tab.toolbarPanels
        assert (panel.id, panel.name) == (PANEL_ID, "BORVIA")
        assert [(c.id, c.isVisible) for c in panel.controls] == [(i, True) for i in COMMAND_IDS]
        assert list(host_state.workspace.toolbarPanels) == []

    def test_a_second_start_replaces_the_definitions_and_keeps_the_panel(self, host_state):
        user.start_addin()
        first_definitions, [first_handler] = definitions(host_state.ui), list(cam_core._handlers)
        [panel] = host_state.milling_tab.toolbarPanels

        user.start_addin()

        again = definitions(host_state.ui)
        assert [d.id for d in again] == COMMAND_IDS
        assert not any(new == old for new, old in zip(again, first_definitions))
        assert cam_core._handlers[0] is first_handler and len(cam_core._handlers) == 2
        assert all(d.commandCreated.handlers == [cam_core._handlers[1]] for d in again)
        assert list(host_state.milling_tab.toolbarPanels) == [panel]
        assert [c.id for c in panel.controls] == COMMAND_IDS

    def test_stale_definitions_are_made_anew(self, host_state):
        stale = existing_definitions(host_state.ui)

        user.start_addin()

        fresh = definitions(host_state.ui)
        assert [(d.name, d.resourceFolder) for d in fresh] == [
            (name, os.path.join(cam_core.RESOURCES_DIR, command_id)) for command_id, name, _ in COMMANDS]
        assert all(old.commandCreated.handlers == [] for old in stale)

    def test_a_definition_the_host_keeps_is_used_unchanged(self, host_state):
        kept = existing_definitions(host_state.ui)
        host.answer(CommandDefinition, "deleteMe", False)

        user.start_addin()

        assert definitions(host_state.ui) == kept
        assert [d.name for d in kept] == ["Earlier"] * 4
        assert all(d.commandCreated.handlers == cam_core._handlers for d in kept)
        assert host.count("CommandDefinitions.addButtonDefinition") == 0

    def test_without_the_milling_tab_the_panel_goes_to_the_workspace(self):
        state = host.install(milling_tab=False)

        user.start_addin()

        [panel] = state.workspace.toolbarPanels
        assert (panel.id, panel.name) == (PANEL_ID, "BORVIA")
        assert [(c.id, c.isVisible) for c in panel.controls] == [(i, True) for i in COMMAND_IDS]

    def test_an_existing_panel_is_reused_and_completed(self, host_state):
        searcher = existing_definitions(host_state.ui)[1]
        panel = host.add_panel(host_state.milling_tab.toolbarPanels, PANEL_ID, "Older name", [searcher])
        old_control = panel.controls.itemById("VantrelTools_Search_v1")
        old_control.isVisible = False

        user.start_addin()

        assert list(host_state.milling_tab.toolbarPanels) == [panel]
        assert panel.name == "Older name"
        assert [c.id for c in panel.controls] == ["VantrelTools_Search_v1", "VantrelTools_Drill_v1",
                                                  "VantrelTools_Material_v1", "VantrelTools_Settings_v1"]
        assert panel.controls.item(0) == old_control
        assert all(c.isVisible for c in panel.controls)

    @pytest.mark.parametrize("lose_panels", ["tab", "workspace without tab"])
    def test_no_target_panels_leaves_the_commands_without_buttons(self, lose_panels):
        state = host.install(milling_tab=lose_panels == "tab")
        if lose_panels == "tab":
            host.change(state.milling_tab, "toolbarPanels", None)
        else:
            host.change(state.workspace, "toolbarPanels", None)

        user.start_addin()

        assert messages(state.ui) == [("Could not find target 'toolbarPanels'.", "Start-up Error")]
        assert all(d.commandCreated.handlers == cam_core._handlers for d in definitions(state.ui))
        assert len(definitions(state.ui)) == 4

    def test_no_cam_workspace_leaves_the_commands_without_buttons(self):
        state = host.install(workspace=False)

        user.start_addin()

        assert messages(state.ui) == [("Could not find 'CAMEnvironment' workspace.", "Start-up Error")]
        assert [d.id for d in definitions(state.ui)] == COMMAND_IDS
        assert len(cam_core._handlers) == 1

    def test_a_panel_the_host_refuses_ends_the_start_quietly(self, host_state):
        host.answer(ToolbarPanels, "add", None)

        user.start_addin()

        assert messages(host_state.ui) == []
        assert len(definitions(host_state.ui)) == 4 and len(cam_core._handlers) == 1

    def test_a_control_the_host_refuses_is_skipped(self, host_state):
        host.answer(ToolbarControls, "addCommand", None)

        user.start_addin()

        assert messages(host_state.ui) == []
        assert host.count("CommandControl.isVisible=") == 0
        assert host.count("ToolbarControls.addCommand") == 4

    @pytest.mark.parametrize("fault, last_line", [
        (lambda: host.answer(CommandDefinitions, "addButtonDefinition", None),
         "AttributeError: 'NoneType' object has no attribute 'commandCreated'"),
        (lambda: host.fail(CommandDefinitions, "addButtonDefinition", from_call=3),
         "adsk._host.HostError: injected fault in addButtonDefinition"),
        (lambda: host.fail(Workspaces, "itemById"),
         "adsk._host.HostError: injected fault in itemById"),
    ], ids=["definition none", "definition raises", "workspaces raise"])
    def test_a_failing_host_call_is_reported_and_what_was_made_stays(self, host_state, fault, last_line):
        fault()

        user.start_addin()

        assert_failure_box(host_state.ui, "Failed to run Add-In:\n", last_line)
        assert list(host_state.milling_tab.toolbarPanels) == []

    def test_what_was_registered_before_a_failure_stays(self, host_state):
        host.fail(Workspaces, "itemById")

        user.start_addin()

        assert [d.id for d in definitions(host_state.ui)] == COMMAND_IDS
        assert all(d.commandCreated.handlers == cam_core._handlers for d in definitions(host_state.ui))

    @pytest.mark.parametrize("break_host", [
        host.app_get_raises,
        host.app_get_returns_none,
    ], ids=["get raises", "get gives none"])
    def test_without_an_application_nothing_is_shown(self, host_state, break_host):
        break_host()

        user.start_addin()

        assert messages(host_state.ui) == []
        assert definitions(host_state.ui) == [] and cam_core._handlers == []

    def test_without_a_user_interface_nothing_is_shown(self, host_state):
        host.change(host_state.app, "userInterface", None)

        user.start_addin()

        assert messages(host_state.ui) == [] and cam_core._handlers == []


class TestStop:
    def test_removes_definitions_panel_and_handlers(self, host_state):
        user.start_addin()
        handlers = cam_core._handlers

        user.stop_addin()

        assert definitions(host_state.ui) == []
        assert list(host_state.milling_tab.toolbarPanels) == []
        assert cam_core._handlers == [] and cam_core._handlers is not handlers
        assert len(handlers) == 1, "the old list is replaced, not emptied"
        assert messages(host_state.ui) == []

    def test_removes_the_panel_from_the_workspace_and_leaves_the_tab(self, host_state):
        other = host.add_panel(host_state.milling_tab.toolbarPanels, "SomeoneElsesPanel", "Other")
        host.add_panel(host_state.workspace.toolbarPanels, PANEL_ID, "BORVIA")

        user.stop_addin()

        assert list(host_state.workspace.toolbarPanels) == []
        assert list(host_state.milling_tab.toolbarPanels) == [other]

    def test_removes_the_panel_from_both_places(self, host_state):
        host.add_panel(host_state.milling_tab.toolbarPanels, PANEL_ID, "BORVIA")
        host.add_panel(host_state.workspace.toolbarPanels, PANEL_ID, "BORVIA")

        user.stop_addin()

        assert list(host_state.milling_tab.toolbarPanels) == []
        assert list(host_state.workspace.toolbarPanels) == []

    @pytest.mark.parametrize("install", [
        dict(), dict(workspace=False), dict(milling_tab=False),
    ], ids=["complete host", "no workspace", "no tab"])
    def test_stop_when_nothing_was_registered_is_silent(self, install):
        state = host.install(**install)

        user.stop_addin()

        assert messages(state.ui) == []
        assert cam_core._handlers == []

    def test_panel_collections_that_are_none_are_passed_over(self, host_state):
        host.change(host_state.milling_tab, "toolbarPanels", None)
        host.change(host_state.workspace, "toolbarPanels", None)

        user.stop_addin()

        assert messages(host_state.ui) == []

    def test_a_failing_host_call_is_reported_and_what_was_removed_stays_removed(self, host_state):
        user.start_addin()
        host.fail(CommandDefinition, "deleteMe", from_call=3)

        user.stop_addin()

        assert_failure_box(host_state.ui, "Failed to stop Add-In:\n",
                           "adsk._host.HostError: injected fault in deleteMe")
        assert [d.id for d in definitions(host_state.ui)] == COMMAND_IDS[2:]
        assert cam_core._handlers == []

    def test_without_an_application_nothing_is_shown_or_replaced(self, host_state):
        user.start_addin()
        host.app_get_raises()

        user.stop_addin()

        assert messages(host_state.ui) == []
        assert len(cam_core._handlers) == 1
