"""The typed bore sizes over many texts: the run takes exactly what the
interpreter reads as a positive finite number, in millimetres or inches, and
refuses everything else with the message of the size at fault."""

import math

import pytest
from hypothesis import example, given, strategies as st

from addin_commands import messages
from hole_commands_helpers import run_main_command
from test_run_inputs import BORE, bore_call, plate_with_a_hole
from testkit import host

number_like = st.text(alphabet=st.sampled_from("0123456789.-+eE_ \tnaifNIF,"), max_size=10)
typed = st.one_of(number_like, st.text(max_size=6),
                  st.floats(allow_nan=False).map(repr), st.integers(-5, 10**6).map(str))


def size_read(text, factor):
    """The size the interpreter reads from the text, when it is usable: a
    positive number that stays finite in millimetres."""
    try:
        size = float(text)
    except ValueError:
        return None
    return size if math.isfinite(size * factor) and size > 0 else None


def expected_outcome(min_text, max_text, factor):
    """(bore_min_mm, bore_max_mm), or the refusal shown."""
    min_text, max_text = min_text.strip(), max_text.strip()
    minimum = size_read(min_text, factor)
    if minimum is None:
        return f"Invalid Min Bore Dia: '{min_text}'. Must be a positive number."
    if not max_text:
        return minimum * factor, None
    maximum = size_read(max_text, factor)
    if maximum is None:
        return f"Invalid Max Bore Dia: '{max_text}'."
    if maximum * factor < minimum * factor:
        return "Max Bore Dia cannot be less than Min."
    return minimum * factor, maximum * factor


@pytest.mark.parametrize("units, factor", [("mm", 1.0), ("cm", 1.0), ("in", 25.4)])
def test_typed_bore_sizes_are_read_as_the_interpreter_reads_numbers(start, library, builders, units, factor):
    state = start(units)
    host.add_setup(state.cam, "Setup1", active=True, models=[plate_with_a_hole()])

    @given(min_text=typed, max_text=st.one_of(st.just(""), typed))
    @example(min_text="1", max_text="1e307")  # finite as typed, beyond any number in millimetres from inches
    def run_with(min_text, max_text):
        shown_before, built_before = len(state.ui.messages), len(builders.calls)

        run_main_command(ticks=(BORE,), texts={"boreMinDiaInput": min_text, "boreMaxDiaInput": max_text})

        expected = expected_outcome(min_text, max_text, factor)
        shown = messages(state)[shown_before:]
        if isinstance(expected, str):
            assert shown == [(expected, "Input Error")]
            assert len(builders.calls) == built_before
        else:
            del builders.calls[:built_before]
            assert bore_call(builders) == expected
            assert shown == [("Borvia completed: 1 operation(s) created!", "")]

    run_with()
