"""Fault injection, call counts and the state of Application.get()."""

import pytest

import adsk
import adsk.cam
import adsk.core as core
from adsk._host import HostError
from testkit import host
from testkit import libraries as lib


def test_application_get_answers_the_installed_one_then_none_or_an_error():
    state = host.install()
    assert core.Application.get() == state.app
    host.app_get_returns_none()
    assert core.Application.get() is None
    host.install()
    host.app_get_raises(RuntimeError("no host"))
    with pytest.raises(RuntimeError, match="no host"):
        core.Application.get()
    assert host.count("Application.get") == 1  # install() starts the counts afresh


@pytest.mark.parametrize("units", ["in", "mm", "cm", "In", "inch"])
def test_installed_units_and_a_product_without_units_manager(units):
    state = host.install(units)
    assert core.Application.get().activeProduct.unitsManager.defaultLengthUnits == units
    host.change(state.cam, "unitsManager", None)
    with pytest.raises(AttributeError):
        core.Application.get().activeProduct.unitsManager.defaultLengthUnits


def test_a_property_of_one_object_fails_from_its_nth_read(host_state):
    first = host.add_setup(host_state.cam, "A", active=True)
    second = host.add_setup(host_state.cam, "B")
    host.fail(first, "isActive", from_call=2)
    assert first.isActive is True
    with pytest.raises(HostError):
        first.isActive
    with pytest.raises(HostError):
        first.isActive
    assert second.isActive is False
    assert host.count("Setup.isActive") == 4


def test_a_class_fault_reaches_every_instance_and_a_setter_can_fail(host_state):
    setup = host.add_setup(host_state.cam, "A", active=True)
    host.fail(adsk.cam.CAMParameter, "expression=", from_call=3, error=ValueError("bad expression"))
    parameters = setup.operations.createInput("drill").parameters
    parameters.itemByName("holeMode").expression = "'selection-faces'"
    parameters.itemByName("cycleType").expression = "'chip-breaking'"
    with pytest.raises(ValueError, match="bad expression"):
        parameters.itemByName("peckingDepth").expression = "1 mm"
    assert parameters.itemByName("holeMode").expression == "'selection-faces'"
    assert host.count("CAMParameter.expression=") == 3


@pytest.mark.parametrize("target, member, call", [
    (core.ToolbarPanels, "add", lambda s: s.milling_tab.toolbarPanels.add("P", "PANEL")),
    (core.CommandDefinitions, "addButtonDefinition",
     lambda s: s.ui.commandDefinitions.addButtonDefinition("C_v1", "C", "", "")),
    (core.ToolbarControls, "addCommand", lambda s: s.milling_tab.toolbarPanels.add("P", "PANEL").controls.addCommand(
        s.ui.commandDefinitions.addButtonDefinition("C_v1", "C", "", ""))),
])
def test_members_answering_none_do_nothing(host_state, target, member, call):
    host.answer(target, member, None)
    assert call(host_state) is None
    assert host.count(f"{target.__name__}.{member}") == 1


def test_delete_me_answering_false_keeps_the_definition(host_state):
    definitions = host_state.ui.commandDefinitions
    definition = definitions.addButtonDefinition("C_v1", "C", "", "")
    host.answer(definition, "deleteMe", False)
    assert definition.deleteMe() is False
    assert definitions.itemById("C_v1") == definition


def test_a_tool_value_that_raises_leaves_queries_working(host_state, appdata):
    lib.write_library(appdata, "L.json", [lib.drill(6.8)])
    url = core.URL.create("toollibraryroot://Local/L.json")
    library = adsk.cam.CAMManager.get().libraryManager.toolLibraries.toolLibraryAtURL(url)
    tool = next(iter(library))
    host.fail(tool.parameters.itemByName("tool_diameter").value, "value")
    query = library.createQuery()
    query.criteria.add("tool_diameter", core.ValueInput.createByReal(0.68))
    assert query.execute()[0].tool == tool
    with pytest.raises(HostError):
        tool.parameters.itemByName("tool_diameter").value.value


def test_builders_leave_no_counts_log_or_spent_faults(host_state):
    host.fail(adsk.cam.Setup, "name")
    setup = host.add_setup(host_state.cam, "A")
    host.add_existing(setup.operations, "folder", "Drilling")
    assert dict(adsk._host.RECORDER.counts) == {"Setup.operations": 1}  # the test's own read
    assert core.LOG.entries == []
    with pytest.raises(HostError):
        setup.name


def test_time_inside_the_stand_in_is_measured(host_state):
    before = adsk._host.RECORDER.seconds
    for _ in range(50):
        core.Application.get().userInterface.messageBox("x")
    assert adsk._host.RECORDER.seconds > before
