"""A setup name or a hole type text holding an unpaired surrogate (the host's
names are UTF-16, and no UTF-8 carries one) goes into the report as it is."""

import pytest
from testkit import host, parts, user

import cavity_report
from addin_commands import COMMAND_ID_SEARCH, item


def record(type_text, diameter_cm):
    return {"report_type_str": type_text, "report_diameters": [diameter_cm], "actual_diameters_cm": [diameter_cm]}


@pytest.mark.parametrize("setup_name, records, summary", [
    pytest.param("Op \ud800", [record("Simple Hole", 0.68)], ["  - Simple Hole: \u00f86.800 mm : 1 hole(s)"],
                 id="setup name"),
    pytest.param("S", [record("Simple \udcff", 0.68), record("Simple \udcff", 0.68)],
                 ["  - Simple \udcff: \u00f86.800 mm : 2 hole(s)"], id="type text"),
    # Code-point order: a surrogate (U+D800 and up) sorts before U+E000 and
    # after every letter below it.
    pytest.param("S", [record("\ue000", 0.5), record("\ud800", 0.5), record("Z", 0.5)],
                 ["  - Z: \u00f85.000 mm : 1 hole(s)", "  - \ud800: \u00f85.000 mm : 1 hole(s)",
                  "  - \ue000: \u00f85.000 mm : 1 hole(s)"], id="order"),
])
def test_the_report_keeps_the_texts_as_they_are(setup_name, records, summary):
    host.install()
    lines = cavity_report.get_hole_report_string(records, setup_name).split("\n")
    assert lines[0] == f"Hole Searcher Results (Setup: {setup_name})"
    assert lines[4:-4] == summary


def test_the_searcher_dialog_of_a_setup_named_so(start):
    state = start()
    plate = parts.make_plate(size=(4.0, 4.0), thickness=2.0)
    parts.add_hole(plate, 2.0, 2.0, [(0.68, None)], through=True)
    host.add_setup(state.cam, "Setup \udcff", active=True, models=[plate])

    text = item(user.click_command(COMMAND_ID_SEARCH), "hole_results_textbox").text
    assert text.split("\n")[:2] == ["Hole Searcher Results (Setup: Setup \udcff)", "Total Holes Found: 1"]
