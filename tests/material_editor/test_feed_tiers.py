"""The feed-tier text: tier lists shown as "2:0.03, 4:0.06", and typed text
read back into sorted tiers, in millimetres or inches."""

import pytest

import material_editor
import materials
from testkit import host

FORMAT_PREFIX = "Invalid 'Drilling Feed Tiers' format.\n"
EXAMPLE = "\n\nExample: 2:0.03, 4:0.06, 10:0.14"


@pytest.mark.parametrize("tiers, to_inch, text", [
    (materials._DEFAULT_MATERIAL_DB["SS400 (Low Carbon Steel)"]["Drilling"]["fn_tiers"], False,
     "2:0.03, 4:0.06, 6:0.09, 10:0.14, 15:0.22, 20:0.28, 25:0.34, 30:0.38"),
    ([(2, 0.03)], True, "0.0787:0.00118"),
    ([[2.0, 0.03], [4.0, 1e-05]], False, "2.0:0.03, 4.0:1e-05"),
    ([(2.032, 0.0254), (12.7, 0.1524)], True, "0.0800:0.00100, 0.5000:0.00600"),
    ([(10, 0.1), (2, 0.03)], False, "10:0.1, 2:0.03"),
    ([], False, ""), ([], True, ""), (None, False, ""),
    ([(2, 0.03, 1)], False, "ERROR_FORMATTING"),
    ([(2,)], True, "ERROR_FORMATTING"),
    ([("2", 0.03)], True, "ERROR_FORMATTING"),
], ids=["SS400", "inch", "floats", "inch round trip", "list order kept", "empty", "empty inch", "none",
        "three elements", "one element", "text in inches"])
def test_format(tiers, to_inch, text):
    assert material_editor.format_fn_tiers(tiers, to_inch) == text


def test_format_without_the_unit_argument_is_millimetres():
    assert material_editor.format_fn_tiers([(2, 0.03)]) == "2:0.03"


@pytest.mark.parametrize("text, from_inch, tiers", [
    ("10:0.14, 2:0.03", False, [(2.0, 0.03), (10.0, 0.14)]),
    (" 2 : 0.03 ", False, [(2.0, 0.03)]),
    ("4:0.2, 2:0.03, 4:0.1", False, [(2.0, 0.03), (4.0, 0.2), (4.0, 0.1)]),
    ("1_0:1e-2", False, [(10.0, 0.01)]),
    ("1e308:1e-300", False, [(1e308, 1e-300)]),
    ("", False, []), ("", True, []), (None, False, []),
], ids=["sorted by diameter", "blanks around numbers", "equal diameters keep their order", "underscores",
        "the largest decades", "empty", "empty inch", "none"])
def test_parse(text, from_inch, tiers):
    assert material_editor.parse_fn_tiers(text, None, from_inch) == (tiers, None)


def test_parse_from_inches():
    parsed, error = material_editor.parse_fn_tiers("0.08:0.001, 0.25:0.003, 0.5:0.006", None, True)
    assert error is None
    assert parsed == pytest.approx([(2.032, 0.0254), (6.35, 0.0762), (12.7, 0.1524)])


@pytest.mark.parametrize("text, from_inch, detail", [
    ("2:0.03,", False, "Invalid format in segment: ''. Must be 'Dia:Feed'."),
    ("2:0.03, 2:0.03:1", False, "Invalid format in segment: ' 2:0.03:1'. Must be 'Dia:Feed'."),
    ("2-0.03", False, "Invalid format in segment: '2-0.03'. Must be 'Dia:Feed'."),
    ("   ", False, "Invalid format in segment: '   '. Must be 'Dia:Feed'."),
    ("2:0.03, 4:abc", False, "could not convert string to float: 'abc'"),
    ("2: ", False, "could not convert string to float: ''"),
    ("0:0.03", False, "Values must be positive: Dia=0.0, Feed=0.03."),
    ("2:-0.01", False, "Values must be positive: Dia=2.0, Feed=-0.01."),
    ("-0.1:0.001", True, "Values must be positive: Dia=-0.1, Feed=0.001."),
    ("nan:0.03", False, "'nan' is not a number."),
    ("2:NaN", False, "'NaN' is not a number."),
    ("inf:0.5, 2:0.03", False, "'inf' is not a number."),
    ("2:0.03, 4: -inf", False, "'-inf' is not a number."),
    ("Infinity:0.1", True, "'Infinity' is not a number."),
    ("2:1e309", False, "'1e309' is not a number."),
    ("-1e309:0.03", False, "'-1e309' is not a number."),
    ("1e308:0.001", True, "'1e308' is not a number."),
    ("0.08: 1e307 ", True, "'1e307' is not a number."),
    ("0:0.03, 4:abc", False, "Values must be positive: Dia=0.0, Feed=0.03."),
], ids=["trailing comma", "two colons", "no colon", "blanks only", "not a number", "empty part",
        "zero diameter", "negative feed", "inch value named as typed", "nan", "NaN", "inf", "minus inf",
        "Infinity in inches", "1e309", "minus 1e309", "inch diameter infinite in mm", "inch feed infinite in mm",
        "first bad segment wins"])
def test_a_bad_segment_gives_the_format_message(host_state, text, from_inch, detail):
    message = FORMAT_PREFIX + detail + EXAMPLE
    assert material_editor.parse_fn_tiers(text, host_state.ui, from_inch) == (None, message)
    assert [(m.text, m.title) for m in host_state.ui.messages] == [(message, "")]


def test_without_a_user_interface_the_message_is_only_returned(host_state):
    parsed, message = material_editor.parse_fn_tiers("2", None)
    assert parsed is None and message.startswith(FORMAT_PREFIX)
    assert host_state.ui.messages == []


def test_text_that_is_not_text_fails_to_parse(host_state):
    message = "Failed to parse 'Drilling Feed Tiers':\n'int' object has no attribute 'split'"
    assert material_editor.parse_fn_tiers(5, host_state.ui) == (None, message)
    assert [m.text for m in host_state.ui.messages] == [message]


@pytest.mark.parametrize("tiers, inch, back", [
    ([(2, 0.03), (4.0, 0.06)], False, [(2.0, 0.03), (4.0, 0.06)]),
    ([(2.032, 0.0254), (12.7, 0.1524)], True, [(2.032, 0.0254), (12.7, 0.1524)]),
    ([(2, 0.03)], True, [(1.99898, 0.029972)]),   # shown to 4 and 5 decimals of an inch
], ids=["mm", "inch", "inch to its shown decimals"])
def test_shown_text_parses_back(tiers, inch, back):
    parsed, _ = material_editor.parse_fn_tiers(material_editor.format_fn_tiers(tiers, inch), None, inch)
    assert [(pytest.approx(d), pytest.approx(f)) for d, f in back] == parsed
    assert all(type(v) is float for tier in parsed for v in tier)


def test_the_document_unit_or_mm():
    host.install(units="in")
    assert material_editor._get_du() == "in"
    host.install(document=False)
    assert material_editor._get_du() == "mm"
    host.app_get_returns_none()
    assert material_editor._get_du() == "mm"
