"""Peck tiers through the "Machine Settings" dialog over many tier lists:
the texts it shows are read back on OK as the same tiers, exactly in a
millimetre document and within the shown rounding in an inch one."""

import json
import math

from hypothesis import assume, given, strategies as st

from testkit import user

from addin_commands import COMMAND_ID_SETTINGS
from machine_settings_files import write_settings

# The tier texts show four decimals of an inch; read back they are rounded
# to four decimals of a millimetre.
INCH_TEXT_SLACK_MM = 25.4 * 0.00005 + 0.00005 + 1e-9

sizes = st.one_of(st.floats(min_value=1e-12, max_value=1e12), st.integers(min_value=1, max_value=10**6))


@st.composite
def tier_lists(draw, spacing, size):
    """Tiers of distinct minima at least `spacing` apart, each with its
    maximum above its minimum and a positive peck, in any order."""
    minima = draw(st.lists(size, min_size=1, max_size=5, unique=True))
    assume(all(abs(a - b) >= spacing for i, a in enumerate(minima) for b in minima[i + 1:]))
    return [{"min_dia_mm": low, "max_dia_mm": low + draw(size) + spacing, "peck_mm": draw(size) + spacing}
            for low in minima]


def saved_after_ok(state, settings_file, tiers):
    write_settings(settings_file, json.dumps({"peck_depth_tiers": tiers}))
    shown_before = len(state.ui.messages)
    user.press_ok(user.click_command(COMMAND_ID_SETTINGS))
    assert [m.title for m in state.ui.messages[shown_before:]] == ["Settings Saved"]
    return json.loads(settings_file.read_text())["peck_depth_tiers"]


def test_millimetre_tier_texts_read_back_exactly(start, settings_file):
    state = start("mm")

    @given(tier_lists(0.0, sizes))
    def round_trip(tiers):
        assume(all(t["min_dia_mm"] < t["max_dia_mm"] for t in tiers))
        saved = saved_after_ok(state, settings_file, tiers)
        expected = [{key: float(value) for key, value in tier.items()}
                    for tier in sorted(tiers, key=lambda t: t["min_dia_mm"])]
        assert saved == expected

    round_trip()


def test_inch_tier_texts_read_back_within_their_rounding(start, settings_file):
    state = start("in")

    @given(tier_lists(0.01, st.floats(min_value=0.0, max_value=1e5)))
    def round_trip(tiers):
        saved = saved_after_ok(state, settings_file, tiers)
        expected = sorted(tiers, key=lambda t: t["min_dia_mm"])
        assert len(saved) == len(expected)
        for read_back, tier in zip(saved, expected):
            for key, value in tier.items():
                assert math.isclose(read_back[key], value, abs_tol=INCH_TEXT_SLACK_MM), (key, read_back, tier)

    round_trip()
