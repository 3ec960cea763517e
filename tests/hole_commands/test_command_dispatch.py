"""The three handlers and the dispatch by command id, driven through the
stand-in host by the scripted user."""

import os

import adsk.core
import pytest
from adsk._host import HostError
from testkit import host, user

from addin_commands import COMMAND_ID_DRILL, COMMAND_ID_MATERIAL, COMMAND_ID_SEARCH, COMMAND_ID_SETTINGS
from hole_commands_helpers import FakeDialogModule, input_ids

DIALOG_MODULES = ("hole_searcher", "manage_materials", "machine_settings")


@pytest.fixture
def without_dialog_modules(hole_commands, monkeypatch):
    for name in DIALOG_MODULES:
        monkeypatch.setattr(hole_commands, name, None)


@pytest.fixture
def fake_dialog(hole_commands, monkeypatch):
    """fake_dialog(name, fail=None): a fake bound under hole_commands' name."""

    def bind(name, fail=None):
        module = FakeDialogModule(fail)
        monkeypatch.setattr(hole_commands, name, module)
        return module

    return bind


@pytest.mark.parametrize("handler_class, base", [
    ("InputChangedHandler", adsk.core.InputChangedEventHandler),
    ("CommandCreatedEventHandler", adsk.core.CommandCreatedEventHandler),
    ("CommandExecuteHandler", adsk.core.CommandEventHandler),
])
def test_handler_classes_are_the_hosts_handler_kinds(hole_commands, handler_class, base):
    cls = getattr(hole_commands, handler_class)
    assert issubclass(cls, base)
    assert isinstance(cls(), base)
    with pytest.raises(TypeError):
        cls("an argument")


@pytest.mark.parametrize("command_id, before, text, ok_text", [
    (COMMAND_ID_SEARCH, [], "Error: locator_ui not found.", "OK"),
    (COMMAND_ID_MATERIAL, ["materialLogoImage"], "Error: mat_editor not found.", "Save and Close"),
    (COMMAND_ID_SETTINGS, [], "Error: machine_limits not found.", "Save Settings"),
], ids=["searcher", "material", "settings"])
def test_a_missing_dialog_module_shows_its_error_box_and_does_nothing(
        start, without_dialog_modules, command_id, before, text, ok_text):
    state = start()
    command = user.click_command(command_id)

    assert input_ids(command) == before + ["error"]
    box = command.commandInputs.itemById("error")
    assert (box.name, box.text, box.numRows, box.isReadOnly) == ("", text, 2, True)
    assert command.okButtonText == ok_text
    assert (command.cancelButtonText, command.isCancelButtonDisplayed) == ("Cancel", True)

    user.fire_input_changed(command, box)
    user.press_ok(command)
    assert state.ui.messages == []


def test_the_material_dialog_shows_its_image_with_or_without_its_module(start, cam_core, without_dialog_modules):
    start()
    image = user.click_command(COMMAND_ID_MATERIAL).commandInputs.itemById("materialLogoImage")
    assert (image.name, image.imageFile) == ("", os.path.join(cam_core.RESOURCES_DIR, "IconMat.png"))


def test_the_hole_searcher_dialog_is_its_modules_and_only_closes(start, cam_core, fake_dialog):
    searcher = fake_dialog("hole_searcher")
    state = start()
    command = user.click_command(COMMAND_ID_SEARCH)

    assert input_ids(command) == ["searcherLogoImage", "fakeDialog"]
    image = command.commandInputs.itemById("searcherLogoImage")
    assert (image.name, image.imageFile) == ("", os.path.join(cam_core.RESOURCES_DIR, "iconSearch.png"))
    assert searcher.calls == [("create_ui", command.commandInputs, state.app)]
    assert (command.okButtonText, command.isCancelButtonDisplayed) == ("Close", False)
    assert command.inputChanged.handlers == []

    user.press_ok(command)
    assert len(searcher.calls) == 1
    assert state.ui.messages == []


@pytest.mark.parametrize("command_id, module_name, before, ok_text", [
    (COMMAND_ID_MATERIAL, "manage_materials", ["materialLogoImage"], "Save and Close"),
    (COMMAND_ID_SETTINGS, "machine_settings", [], "Save Settings"),
], ids=["material", "settings"])
def test_material_and_settings_dialogs_are_their_modules(start, fake_dialog, command_id, module_name,
                                                          before, ok_text):
    dialog = fake_dialog(module_name)
    state = start()
    command = user.click_command(command_id)
    inputs = command.commandInputs
    assert input_ids(command) == before + ["fakeDialog"]
    assert (command.okButtonText, command.cancelButtonText) == (ok_text, "Cancel")

    changed = inputs.itemById("fakeDialog")
    user.fire_input_changed(command, changed)
    user.press_ok(command)
    assert dialog.calls == [
        ("create_ui", inputs, state.app),
        ("handle_input_changed", inputs, changed, state.ui),
        ("handle_execute", inputs, state.ui),
    ]
    assert state.ui.messages == []


def test_a_command_of_another_id_gets_only_its_ok_handler(start, cam_core):
    state = start()
    created_handler = state.ui.commandDefinitions.itemById(COMMAND_ID_DRILL).commandCreated.handlers[0]
    other = state.ui.commandDefinitions.addButtonDefinition("Other_Command_v1", "Other", "", "")
    other.commandCreated.add(created_handler)
    before = len(cam_core._handlers)

    command = user.fire_command_created(other)
    user.press_ok(command)

    assert input_ids(command) == []
    assert cam_core._handlers[before:] == command.execute.handlers
    assert command.inputChanged.handlers == []
    assert (command.okButtonText, command.cancelButtonText) == ("OK", "Cancel")
    assert state.ui.messages == []


def test_each_command_keeps_the_handlers_it_registers(start, cam_core, library, without_dialog_modules):
    start()
    kept = []
    for command_id in (COMMAND_ID_DRILL, COMMAND_ID_SEARCH, COMMAND_ID_MATERIAL, COMMAND_ID_SETTINGS):
        before = len(cam_core._handlers)
        command = user.click_command(command_id)
        added = cam_core._handlers[before:]
        assert added == command.execute.handlers + command.inputChanged.handlers
        kept.append([type(handler).__name__ for handler in added])

    assert kept == [
        ["CommandExecuteHandler", "InputChangedHandler"],
        ["CommandExecuteHandler"],
        ["CommandExecuteHandler", "InputChangedHandler"],
        ["CommandExecuteHandler", "InputChangedHandler"],
    ]


def test_handlers_are_kept_in_the_list_cam_core_holds_now(start, cam_core, without_dialog_modules):
    start()
    earlier = cam_core._handlers
    earlier_size = len(earlier)
    cam_core._handlers = replacement = []

    command = user.click_command(COMMAND_ID_SETTINGS)

    assert replacement == command.execute.handlers + command.inputChanged.handlers
    assert len(earlier) == earlier_size


def test_an_input_change_outside_any_command_does_nothing(start, library):
    state = start()
    command = user.click_command(COMMAND_ID_DRILL)
    bore = command.commandInputs.itemById("createBoreMillingOps")
    host.answer(bore, "parentCommand", None)

    user.click_button(command, bore)

    assert command.commandInputs.itemById("boreMinDiaInput").isVisible is False
    assert state.ui.messages == []


@pytest.mark.parametrize("command_id, module_name, failing, act, phase", [
    (COMMAND_ID_SEARCH, "hole_searcher", "create_ui", None, "Command Created Failed:\n"),
    (COMMAND_ID_MATERIAL, "manage_materials", "handle_input_changed",
     lambda command: user.fire_input_changed(command, "fakeDialog"), "Input Changed Failed:\n"),
    (COMMAND_ID_SETTINGS, "machine_settings", "handle_execute", user.press_ok, "Command Execution Failed:\n"),
], ids=["created", "input-changed", "execute"])
def test_a_failing_dialog_module_is_reported_with_its_trace(start, fake_dialog, command_id, module_name,
                                                             failing, act, phase):
    fake_dialog(module_name, fail={failing: ValueError("the dialog broke")})
    state = start()
    command = user.click_command(command_id)
    if act is not None:
        act(command)

    [message] = state.ui.messages
    assert message.text.startswith(phase + "Traceback (most recent call last):\n")
    assert message.text.endswith("ValueError: the dialog broke\n")
    assert message.title == ""
    assert "fakeDialog" in input_ids(command)


@pytest.mark.parametrize("command_id, module_name, failing, act", [
    (COMMAND_ID_SEARCH, "hole_searcher", "create_ui", None),
    (COMMAND_ID_MATERIAL, "manage_materials", "handle_input_changed",
     lambda command: user.fire_input_changed(command, "fakeDialog")),
    (COMMAND_ID_SETTINGS, "machine_settings", "handle_execute", user.press_ok),
], ids=["created", "input-changed", "execute"])
def test_an_interrupt_in_a_dialog_module_passes_to_the_host_unreported(start, fake_dialog, command_id,
                                                                      module_name, failing, act):
    fake_dialog(module_name, fail={failing: KeyboardInterrupt()})
    state = start()
    with pytest.raises(KeyboardInterrupt):
        command = user.click_command(command_id)
        act(command)
    assert state.ui.messages == []


def test_what_a_failing_hole_searcher_added_stays_without_its_buttons(start, fake_dialog):
    fake_dialog("hole_searcher", fail={"create_ui": ValueError("the dialog broke")})
    start()
    command = user.click_command(COMMAND_ID_SEARCH)

    assert input_ids(command) == ["searcherLogoImage", "fakeDialog"]
    assert (command.okButtonText, command.isCancelButtonDisplayed) == ("OK", True)


def test_a_created_command_that_cannot_reach_the_host_shows_nothing_and_does_not_fail(start):
    state = start()
    host.app_get_raises()

    command = user.click_command(COMMAND_ID_SEARCH, ui=state.ui)

    assert command.execute.handlers == []
    assert state.ui.messages == []


@pytest.mark.parametrize("act", [
    lambda command: user.fire_input_changed(command, "createBoreMillingOps"),
    user.press_ok,
], ids=["input-changed", "execute"])
def test_without_a_host_application_input_changes_and_ok_fail_to_the_host(start, library, act):
    state = start()
    command = user.click_command(COMMAND_ID_DRILL)
    host.app_get_raises()

    with pytest.raises(HostError, match="injected fault in get"):
        act(command)
    assert state.ui.messages == []
