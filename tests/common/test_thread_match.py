"""The thread match behind hole recognition: the first row, in table order,
whose window widened by 1e-05 mm holds a diameter. The index answers by
binary search; the walk over the rows below is the definition it must
agree with."""

import importlib
import math
import sys

import pytest

from borvia_paths import PROBES_DIR

sys.path.insert(0, str(PROBES_DIR))
import borvia_common_probe as probe  # noqa: E402

SLACK_MM = 1e-05


def first_row_by_walk(table, diameter_mm):
    for designation, row in table.items():
        if row[0] - SLACK_MM <= diameter_mm and row[1] + SLACK_MM >= diameter_mm:
            return designation, row
    return None


def probes_around(table):
    """Each widened window's ends, just outside them, its middle, and the
    middle of every gap between neighbouring windows."""
    ends = sorted((row[0] - SLACK_MM, row[1] + SLACK_MM) for row in table.values())
    diameters = []
    for lower, upper in ends:
        diameters += [lower, math.nextafter(lower, -math.inf), (lower + upper) / 2,
                      upper, math.nextafter(upper, math.inf)]
    diameters += [(a[1] + b[0]) / 2 for a, b in zip(ends, ends[1:])]
    return diameters + [0.0, -1.0, 2000.0, math.inf, math.nan]


@pytest.fixture(scope="module", params=["iso_threads", "un_threads"])
def table(request):
    module = importlib.import_module(request.param)
    return getattr(module, "ISO_THREAD_RANGES" if request.param == "iso_threads" else "UN_THREAD_RANGES")


def test_the_index_finds_the_row_the_walk_finds(table):
    for diameter in probes_around(table):
        expected = first_row_by_walk(table, diameter)
        found = probe.match_thread(table, diameter)
        assert found == expected, diameter
        if expected is not None:
            assert found[1] is expected[1]  # the table's own row, not a copy


def row(lower, upper):
    return (lower, upper, None, upper + 1.0, 1.0)


@pytest.mark.parametrize("table, diameter, designation", [
    # Overlapping windows: the first in table order, whichever starts lower.
    ({"B": row(1.0, 2.0), "A": row(1.5, 3.0)}, 1.7, "B"),
    ({"A": row(1.5, 3.0), "B": row(1.0, 2.0)}, 1.7, "A"),
    # Windows that meet only through the slack.
    ({"Z": row(2.00002, 3.0), "Y": row(1.0, 2.0)}, 2.00001, "Z"),
    ({"Z": row(2.00002, 3.0), "Y": row(1.0, 2.0)}, 1.5, "Y"),
    # A row with an undefined bound holds nothing and hides nothing.
    ({"N": row(math.nan, 5.0), "Y": row(4.0, 4.5)}, 4.2, "Y"),
    ({"N": row(math.nan, 5.0), "Y": row(4.0, 4.5)}, 4.8, None),
])
def test_unusual_tables_still_give_the_first_row_in_table_order(table, diameter, designation):
    found = probe.match_thread(table, diameter)
    assert (found and found[0]) == designation
    assert found == first_row_by_walk(table, diameter)


def test_each_table_object_is_matched_by_its_own_windows():
    first = {"M1": row(1.0, 1.1), "M2": row(2.0, 2.1)}
    second = {"M1": row(2.0, 2.1), "M2": row(1.0, 1.1)}
    assert probe.match_thread(first, 1.05)[0] == "M1"
    assert probe.match_thread(second, 1.05)[0] == "M2"
    assert probe.match_thread(first, 1.05)[0] == "M1"
