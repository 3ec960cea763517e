"""The peck depth for a drill diameter, from the tiers of the settings file."""

import json

import machine_limits
import pytest

from machine_settings_files import write_settings

NAN = float("nan")


def use_tiers(settings_file, tiers_text):
    write_settings(settings_file, '{"peck_depth_tiers": %s}' % tiers_text)


def tiers_text(*tiers):
    return json.dumps([{"min_dia_mm": low, "max_dia_mm": high, "peck_mm": peck} for low, high, peck in tiers])


DEFAULT_TIERS = [(0.0, 5.0, 1.5), (5.01, 12.0, 3.0), (12.01, 999.0, 5.0)]


@pytest.mark.parametrize("stored", [
    pytest.param(None, id="no file"),
    pytest.param(tiers_text(*reversed(DEFAULT_TIERS)), id="stored descending"),
])
@pytest.mark.parametrize("diameter, peck", [
    (3.0, 1.5), (5.0, 1.5), (5.01, 3.0), (12.0, 3.0), (999.0, 5.0),
    # in a gap between two tiers: the next tier up
    (5.005, 3.0), (0.1969 * 25.4, 3.0), (12.005, 5.0),
    # below or above every tier: the largest
    (-1.0, 5.0), (1500.0, 5.0), (NAN, 5.0),
])
def test_default_tiers(settings_file, stored, diameter, peck):
    if stored is not None:
        use_tiers(settings_file, stored)
    result = machine_limits.get_peck_depth_mm(diameter)
    assert result == peck and type(result) is float


@pytest.mark.parametrize("tiers, diameter, peck", [
    pytest.param(tiers_text((0, 10, 2.0), (0, 6, 1.0)), 5.0, 1.0, id="overlap: smaller maximum wins"),
    pytest.param(tiers_text((0, 10, 2.0), (0, 6, 1.0)), 8.0, 2.0, id="overlap: only the larger holds"),
    pytest.param(tiers_text((0, 10, 1.0), (0, 10, 2.0)), 5.0, 1.0, id="equal maxima keep stored order"),
    pytest.param(tiers_text((0, 10, 1.0), (0, 10, 2.0)), 20.0, 2.0, id="fallback is the last stored of equal maxima"),
    pytest.param(tiers_text((20, 30, 6.0), (0, 5, 1.0), (10, 15, 3.0)), 7.0, 3.0, id="gap: the next tier up, unsorted"),
    pytest.param(tiers_text((20, 30, 6.0), (0, 5, 1.0), (10, 15, 3.0)), 17.0, 6.0, id="gap below the largest tier"),
    pytest.param(tiers_text((20, 30, 6.0), (0, 5, 1.0), (10, 15, 3.0)), 40.0, 6.0, id="above every tier: the largest"),
    pytest.param(tiers_text((20, 30, 6.0), (0, 5, 1.0), (10, 15, 3.0)), 2.0, 1.0, id="inside a tier, unsorted"),
    pytest.param(tiers_text((5.01, 12, 3.0), (1, 5, 1.5)), 0.5, 3.0, id="below every tier: the largest"),
    pytest.param(tiers_text((10, 20, 4.0), (0, 2, 1.0), (10, 15, 3.0)), 5.0, 3.0,
                 id="next tiers of equal minima: smaller maximum"),
    pytest.param(tiers_text((20, 25, 3.0), (0, 2, 1.0), (10, 50, 5.0)), 5.0, 5.0,
                 id="next up by minimum, not by maximum"),
    pytest.param(tiers_text((0, 10, 2)), 5.0, 2, id="peck as stored"),
    pytest.param('[{"min_dia_mm": 0, "max_dia_mm": Infinity, "peck_mm": 4.0}]', 1e300, 4.0, id="infinite maximum"),
    pytest.param('[{"min_dia_mm": NaN, "max_dia_mm": 5, "peck_mm": 1.0}, '
                 '{"min_dia_mm": 0, "max_dia_mm": 10, "peck_mm": 2.0}]', 3.0, 2.0, id="NaN minimum holds nothing"),
    pytest.param('[{"min_dia_mm": 0, "max_dia_mm": 10, "peck_mm": 2.0, "note": "x"}]', 3.0, 2.0,
                 id="extra tier member"),
])
def test_tier_choice(settings_file, tiers, diameter, peck):
    use_tiers(settings_file, tiers)
    assert repr(machine_limits.get_peck_depth_mm(diameter)) == repr(peck)


@pytest.mark.parametrize("tiers, error, text", [
    ("[]", ValueError, "peck_depth_tiers is empty"),
    ('{"min_dia_mm": 0, "max_dia_mm": 5, "peck_mm": 1}', TypeError, "peck_depth_tiers is not a list"),
    ('"0-5:1.5"', TypeError, "peck_depth_tiers is not a list"),
    ("null", TypeError, "peck_depth_tiers is not a list"),
    ("[5]", TypeError, "peck-depth tier 1 is not an object"),
    ('[{"min_dia_mm": 0, "max_dia_mm": 5}]', KeyError, "peck-depth tier 1 has no peck_mm"),
    # The whole list must be usable, not only the tiers before the match.
    ('[{"min_dia_mm": 0, "max_dia_mm": 5, "peck_mm": 1}, {"max_dia_mm": 9, "peck_mm": 2}]',
     KeyError, "peck-depth tier 2 has no min_dia_mm"),
    ('[{"min_dia_mm": "0", "max_dia_mm": 5, "peck_mm": 1}]', TypeError, "peck-depth tier 1: min_dia_mm is not a number"),
    ('[{"min_dia_mm": 0, "max_dia_mm": null, "peck_mm": 1}]', TypeError, "peck-depth tier 1: max_dia_mm is not a number"),
    ('[{"min_dia_mm": 0, "max_dia_mm": NaN, "peck_mm": 1}]', ValueError, "peck-depth tier 1: max_dia_mm is NaN"),
])
def test_unusable_tier_list_fails(settings_file, tiers, error, text):
    use_tiers(settings_file, tiers)
    with pytest.raises(error) as caught:
        machine_limits.get_peck_depth_mm(3.0)
    assert caught.value.args == (text,)


def test_a_saved_change_applies_to_the_next_lookup(settings_file):
    assert machine_limits.get_peck_depth_mm(3.0) == 1.5
    settings = machine_limits.load_settings()
    settings["peck_depth_tiers"] = [{"min_dia_mm": 0.0, "max_dia_mm": 10.0, "peck_mm": 0.7}]
    assert machine_limits.save_settings(settings)[0]
    assert machine_limits.get_peck_depth_mm(3.0) == 0.7
