"""Feed-tier text over many tier lists and texts: what is shown reads back
as the same tiers, and no text makes the reading fail other than with its
message."""

import math

from hypothesis import given, strategies as st

import material_editor

FORMAT_PREFIX = "Invalid 'Drilling Feed Tiers' format.\n"
OTHER_PREFIX = "Failed to parse 'Drilling Feed Tiers':\n"

positive = st.one_of(
    st.floats(min_value=1e-300, max_value=1e300, allow_nan=False, allow_infinity=False),
    st.integers(min_value=1, max_value=10**6))
tier = st.tuples(positive, positive)


class RecordingUi:
    def __init__(self):
        self.texts = []

    def messageBox(self, text):
        self.texts.append(text)


@given(st.lists(tier, max_size=8))
def test_millimetre_text_reads_back_as_the_same_numbers_sorted_by_diameter(tiers):
    text = material_editor.format_fn_tiers(tiers)

    parsed, error = material_editor.parse_fn_tiers(text, None)

    assert error is None, text
    expected = [(float(d), float(f)) for d, f in sorted(tiers, key=lambda t: t[0])]
    assert parsed == expected and all(type(v) is float for pair in parsed for v in pair), text


inch_sized = st.floats(min_value=0.01, max_value=1e5, allow_nan=False)


@given(st.lists(st.tuples(inch_sized, inch_sized), max_size=8))
def test_inch_text_reads_back_within_its_rounding(tiers):
    text = material_editor.format_fn_tiers(tiers, True)

    parsed, error = material_editor.parse_fn_tiers(text, None, True)

    assert error is None, text
    # Four decimals of an inch for the diameter, five for the feed.
    shown = sorted(tiers, key=lambda t: round(t[0] * material_editor._MM_TO_INCH, 4))
    assert len(parsed) == len(shown)
    for (diameter, feed), (read_diameter, read_feed) in zip(shown, parsed):
        assert math.isclose(read_diameter, diameter, rel_tol=1e-12, abs_tol=25.4 * 0.00005 * (1 + 1e-9)), text
        assert math.isclose(read_feed, feed, rel_tol=1e-12, abs_tol=25.4 * 0.000005 * (1 + 1e-9)), text


tier_text = st.text(alphabet=st.sampled_from("0123456789.:, -+eE_inf\t"), max_size=30)


@given(st.one_of(tier_text, st.text(max_size=20)), st.booleans())
def test_any_text_gives_tiers_or_its_message_shown_once(text, from_inch):
    ui = RecordingUi()

    parsed, error = material_editor.parse_fn_tiers(text, ui, from_inch)

    if error is None:
        assert isinstance(parsed, list) and ui.texts == []
        assert [d for d, _ in parsed] == sorted(d for d, _ in parsed)
        assert all(math.isfinite(value) and value > 0 for pair in parsed for value in pair), text
    else:
        assert parsed is None and ui.texts == [error]
        assert error.startswith(FORMAT_PREFIX) or error.startswith(OTHER_PREFIX), error


junk = st.recursive(st.one_of(st.none(), st.booleans(), st.integers(), st.floats(), st.text(max_size=3)),
                    lambda inner: st.one_of(st.lists(inner, max_size=3), st.tuples(inner, inner)), max_leaves=8)


@given(junk, st.booleans())
def test_formatting_any_value_gives_text(value, to_inch):
    assert isinstance(material_editor.format_fn_tiers(value, to_inch), str)
