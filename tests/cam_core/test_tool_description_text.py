"""A tool description from the user's library file that holds an unpaired
surrogate (a JSON file may escape one) is named in the builders' warnings,
written as its escape, instead of failing the step."""

import os
from pathlib import Path

import pytest

import cam_core
from builder_support import library_tool, preset, texts
from testkit import host, libraries as lib


@pytest.mark.parametrize("description, named", [
    ("Mill \ud800", "Mill \\ud800"),
    ("\udcff", "\\udcff"),
    ("Fr\u00e4ser", "Fr\u00e4ser"),
])
def test_a_flute_warning_names_the_tool_as_its_description_reads(host_state, appdata, description, named):
    setup = host.add_setup(host_state.cam, active=True)
    tool = library_tool(Path(os.environ["APPDATA"]), lib.tool(lib.FLAT_END_MILL, 10.0, flutes=None,
                                                               description=description))
    operation_input = setup.operations.createInput("bore")

    cam_core._apply_feeds_and_speeds(operation_input, tool, preset(), "Milling", host_state.ui)

    assert texts(host_state.ui) == [
        f"Warning: Could not find 'tool_numberOfFlutes' parameter for tool '{named}'.\nDefaulting to 2 flutes."]
    assert operation_input.parameter_writes[1] == ("tool_feedCutting", "1909.8000000000002 mm/min")
