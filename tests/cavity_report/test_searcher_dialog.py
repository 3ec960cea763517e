"""The "Hole Searcher" command opened by the scripted user: one read-only
box with the report of the active setup, or the reason there is none."""

import pytest

import cavity_report
from adsk._geometry import Cylinder
from addin_commands import COMMAND_ID_SEARCH
from testkit import host, parts, user


def open_searcher():
    command = user.click_command(COMMAND_ID_SEARCH)
    return command, command.commandInputs.itemById("hole_results_textbox")


def plate_under_a_clamp():
    """A through hole of 0.68 cm and a tapped counterbore, with a fixture
    over the plain hole."""
    plate = parts.make_plate()
    parts.add_hole(plate, 5, 5, [(0.68, None)], through=True)
    parts.add_counterbore(plate, 2, 2, 1.1, 0.3, 0.5035)
    clamp = parts.make_component("Clamp")
    parts.make_box((0, 0, 0), (2, 2, 0.5), component=clamp)
    return [plate], [parts.make_occurrence(clamp, parts.frame(origin=(4, 4, 2)))]


def test_the_report_of_the_active_setup_holes_under_a_fixture_included(start):
    state = start()
    models, fixtures = plate_under_a_clamp()
    host.add_setup(state.cam, "Setup1", active=True, models=models, fixtures=fixtures)
    command, box = open_searcher()

    assert box.text == (
        "Hole Searcher Results (Setup: Setup1)\nTotal Holes Found: 2\n\nSummary by Type and Size\n"
        "  - Counterbore (Thread Match: M6x1): \u00f811.000 / \u00f85.035 mm : 1 hole(s)\n"
        "  - Simple Hole: \u00f86.800 mm : 1 hole(s)\n\n\nAll Unique Diameters Found (mm)\n5.035, 6.800, 11.000")
    assert (box.name, box.numRows, box.isReadOnly) == ("", 20, True)
    assert (command.okButtonText, command.isCancelButtonDisplayed) == ("Close", False)
    user.press_ok(command)
    assert state.ui.messages == []


@pytest.mark.parametrize("options, prepare, complaint", [
    ({"document": False}, None, "Please open a model file."),
    ({"cam": False}, None, "CAM Product not accessible."),
    ({}, None, "Please activate a CAM Setup."),
    ({}, lambda cam: host.add_setup(cam, active=True), "No models found in the active setup."),
], ids=["no document", "design only", "no setup", "no models"])
def test_a_document_not_ready_shows_its_complaint_in_the_box(start, options, prepare, complaint):
    state = start(**options)
    if prepare:
        prepare(state.cam)
    _, box = open_searcher()
    assert box.text == "Error: " + complaint
    assert state.ui.messages == []


def test_a_setup_without_a_hole(start):
    state = start()
    host.add_setup(state.cam, "Plate op", active=True, models=[parts.make_plate()])
    _, box = open_searcher()
    assert box.text == "Hole Searcher Results (Setup: Plate op)\nNo accessible holes found..."


def test_create_ui_returns_the_text_it_put_in_the_box(host_state):
    plate = parts.make_plate()
    parts.add_hole(plate, 5, 5, [(0.5, None)], through=True)
    host.add_setup(host_state.cam, active=True, models=[plate])
    # A command of a definition without handlers: only create_ui adds inputs.
    command = user.fire_command_created(host_state.ui.commandDefinitions.addButtonDefinition("bare", "Bare"))
    text = cavity_report.create_ui(command.commandInputs, host_state.app)
    assert text == command.commandInputs.itemById("hole_results_textbox").text
    assert text.startswith("Hole Searcher Results (Setup: Setup1)\nTotal Holes Found: 1\n")


def test_a_context_that_fails_reaches_the_command_handler_and_adds_no_box(start):
    state = start()
    setup = host.add_setup(state.cam, active=True, models=["body"])
    host.answer(setup.workCoordinateSystem, "getAsCoordinateSystem", ("origin", "x", "y"))
    command, box = open_searcher()
    assert box is None
    [message] = state.ui.messages
    assert message.text == "Command Created Failed:\nValueError: not enough values to unpack (expected 4, got 3)\n"


def test_a_failed_survey_shows_its_message_then_the_no_hole_text(start):
    state = start()
    plate = parts.make_plate()
    parts.add_hole(plate, 5, 5, [(0.5, None)], through=True)
    host.add_setup(state.cam, "Setup1", active=True, models=[plate])
    host.fail(Cylinder, "radius")
    _, box = open_searcher()
    assert box.text == "Hole Searcher Results (Setup: Setup1)\nNo accessible holes found..."
    [message] = state.ui.messages
    assert message.text.startswith("Hole Analysis Failed:\n")
