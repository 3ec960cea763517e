"""The hole report text: header, summary lines by description, and every
distinct diameter, in millimetres unless the document is in inches."""

import pytest

import cavity_report
from testkit import host


def record(type_text, diameters_cm):
    """A survey record as the report reads it."""
    return {"report_type_str": type_text, "report_diameters": sorted(diameters_cm, reverse=True),
            "actual_diameters_cm": list(diameters_cm)}


EXAMPLE = [
    record("Simple Hole", [0.68]),
    record("Counterbore", [1.1, 0.66]),
    record("Simple Hole (Thread Match: M6x1)", [0.5035]),
    record("Simple Hole", [0.68]),
]


@pytest.mark.parametrize("units", ["mm", "cm", "m", "In"])
def test_the_example_report_line_by_line(units):
    host.install(units)
    assert cavity_report.get_hole_report_string(EXAMPLE, "Setup1").split("\n") == [
        "Hole Searcher Results (Setup: Setup1)",
        "Total Holes Found: 4",
        "",
        "Summary by Type and Size",
        "  - Counterbore: \u00f811.000 / \u00f86.600 mm : 1 hole(s)",
        "  - Simple Hole (Thread Match: M6x1): \u00f85.035 mm : 1 hole(s)",
        "  - Simple Hole: \u00f86.800 mm : 2 hole(s)",
        "",
        "",
        "All Unique Diameters Found (mm)",
        "5.035, 6.600, 6.800, 11.000",
    ]


def test_an_inch_document_reports_inches_to_four_decimals():
    host.install("in")
    text = cavity_report.get_hole_report_string([record("Counterbore", [1.27, 0.635])], "S")
    assert text.split("\n")[4:] == [
        "  - Counterbore: \u00f80.5000 / \u00f80.2500 in : 1 hole(s)", "", "",
        "All Unique Diameters Found (in)", "0.2500, 0.5000"]


def test_an_empty_list():
    host.install()
    assert cavity_report.get_hole_report_string([], "Setup1") == (
        "Hole Searcher Results (Setup: Setup1)\nTotal Holes Found: 0\n\n"
        "Summary by Type and Size\n(None found)\n\n\nAll Unique Diameters Found (mm)\n(None found)\n")


@pytest.mark.parametrize("records, summary, diameters", [
    ([record("Simple Hole", [1.1]), record("Simple Hole", [0.68])],
     ["Simple Hole: \u00f811.000 mm : 1", "Simple Hole: \u00f86.800 mm : 1"], "6.800, 11.000"),
    ([record("Simple Hole", [0.68]), record("Simple Hole (Thread Match: M8x1.25)", [0.6779])],
     ["Simple Hole (Thread Match: M8x1.25): \u00f86.779 mm : 1", "Simple Hole: \u00f86.800 mm : 1"],
     "6.779, 6.800"),
    ([record("simple", [0.5]), record("Simple", [0.5])],
     ["Simple: \u00f85.000 mm : 1", "simple: \u00f85.000 mm : 1"], "5.000"),
    ([record("Simple Hole", [0.68]), record("Simple Hole", [0.680001])],
     ["Simple Hole: \u00f86.800 mm : 2"], "6.800, 6.800"),
], ids=["sizes sort as text", "thread match first", "code-point order", "sixth decimal apart"])
def test_summary_order_counts_and_distinct_diameters(records, summary, diameters):
    host.install()
    lines = cavity_report.get_hole_report_string(records, "S").split("\n")
    assert [line[4:-len(" hole(s)")] for line in lines[4:-4]] == summary
    assert lines[-1] == diameters


@pytest.mark.parametrize("prepare, records, error", [
    (lambda: host.install(document=False), EXAMPLE, "AttributeError: 'NoneType' object has no attribute"),
    (host.install, [{"report_type_str": "Simple Hole", "report_diameters": [0.5]}], "KeyError: 'actual_diameters_cm'"),
    (host.install, [record("Simple Hole", ["0.5"])], "TypeError: must be real number, not str"),
    (host.install, [record(None, [0.5])], "TypeError: unsupported operand type(s) for +"),
], ids=["no active product", "missing key", "not a number", "type not a text"])
def test_a_failure_becomes_the_report_text(prepare, records, error):
    state = prepare()
    text = cavity_report.get_hole_report_string(records, "Setup1")
    assert text.startswith("Report Generation Failed:\n")
    assert error in text
    assert state.ui.messages == []
