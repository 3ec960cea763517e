"""The metric and inch thread tables: telling rows and the invariants the
thread match, the operation builders and the dialogs rely on."""

import csv
from collections import Counter
from pathlib import Path

import pytest

import iso_threads
import un_threads
from borvia_paths import ADDIN_DIR, PROJECT_DIR

ISO = iso_threads.ISO_THREAD_RANGES
UN = un_threads.UN_THREAD_RANGES
TABLES = {"iso": ISO, "un": UN}

# The thread match widens each window by this much at both ends.
MATCH_SLACK_MM = 1e-05

ISO_ROWS = [
    # (lower, upper, tap drill, major, pitch)
    ("M6x1", (5.034, 5.036, 5.0, 6.147, 1.0)),
    ("M10x1.5", (8.525, 8.527, 8.5, 10.198, 1.5)),
    # windows as listed: 0.001 and 0.003 mm wide
    ("M12x1.75", (10.273, 10.274, 10.25, 12.226, 1.75)),
    ("M18x1", (17.034, 17.037, 17.0, 18.152, 1.0)),
    ("M9x0.5", (8.528, 8.53, 8.5, 9.092, 0.5)),
    ("M1060x8", (1051.839, 1051.841, 1052.0, 1060.857, 8.0)),
    # major diameters that depart from D + TD2/2 + H/12
    ("M2.6x0.45", (2.174, 2.176, 2.15, 2.675, 0.45)),
    ("M5.5x0.5", (5.028, 5.03, 5.0, 5.596, 0.5)),
    ("M6x0.8", (5.233, 5.235, 5.2, 6.111, 0.8)),
    ("M11x1.5", (9.525, 9.527, 9.5, 11.193, 1.5)),
    ("M12x1.25", (10.778, 10.78, 10.75, 12.18, 1.25)),
    ("M48x5", (42.941, 42.943, 43.0, 48.529, 5.0)),
    ("M235x6", (228.904, 228.906, 229.0, 235.671, 6.0)),
    ("M255x6", (248.904, 248.906, 249.0, 255.671, 6.0)),
    # windows that depart from the mean minor diameter
    ("M0.8x0.2", (0.629, 0.631, 0.56, 0.835, 0.2)),
    ("M1.4x0.3", (1.22, 1.222, 1.1, 1.454, 0.3)),
    # tap drills that depart from D - P
    ("M4x0.5", (3.528, 3.53, 3.3, 4.086, 0.5)),
    ("M6x0.75", (5.282, 5.284, 5.0, 6.12, 0.75)),
    ("M45x4.5", (40.463, 40.465, 41.5, 45.482, 4.5)),
    # below 1 mm every size has its own drill, or none
    ("M0.25x0.075", (0.189, 0.191, 0.175, 0.266, 0.075)),
    ("M0.3x0.08", (0.234, 0.236, 0.21, 0.317, 0.08)),
    ("M0.3x0.09", (0.226, 0.228, None, 0.318, 0.09)),
    ("M0.35x0.09", (0.276, 0.278, 0.245, 0.368, 0.09)),
    ("M0.4x0.1", (0.317, 0.319, 0.28, 0.419, 0.1)),
    ("M0.45x0.1", (0.367, 0.369, 0.315, 0.469, 0.1)),
    ("M0.5x0.125", (0.395, 0.397, 0.35, 0.524, 0.125)),
    ("M0.55x0.125", (0.445, 0.447, 0.38, 0.574, 0.125)),
    ("M0.6x0.15", (0.473, 0.475, 0.42, 0.627, 0.15)),
    ("M0.7x0.175", (0.551, 0.553, 0.5, 0.732, 0.175)),
    ("M0.9x0.225", (0.707, 0.709, 0.63, 0.939, 0.225)),
    # D - P, not the slips 17.0, 397.0, 31.25, 54.0 and 324.0 (M6x0.8 above: not 4.2)
    ("M180x3", (177.001, 177.003, 177.0, 180.367, 3.0)),
    ("M300x3", (297.001, 297.003, 297.0, 300.384, 3.0)),
    ("M33x0.75", (32.282, 32.284, 32.25, 33.129, 0.75)),
    ("M60x4", (55.969, 55.971, 56.0, 60.446, 4.0)),
    ("M340x6", (333.904, 333.906, 334.0, 340.646, 6.0)),
]

UN_ROWS = [
    ("1/4-20 UNC", (5.117, 5.119, 5.105, 6.35, 1.27)),
    ("10-32 UNF", (4.063, 4.065, 4.039, 4.826, 0.79375)),
    ("1-64 UNC", (1.503, 1.505, 1.511, 1.854, 0.396875)),   # number size 1
    ("1-8 UNC", (22.287, 22.29, 22.225, 25.4, 3.175)),      # one inch
    ("2 1/4-4.5 UNC", (51.485, 51.487, 51.592, 57.15, 5.644444)),
    ("1 1/16-8 UN", (23.862, 23.864, 23.812, 26.988, 3.175)),
    # windows away from the class 2B rule; same size and pitch in two series
    ("0-72 UNF", (1.179, 1.181, 1.181, 1.524, 0.352778)),
    ("1 1/16-8 UNC", (23.469, 23.471, 23.812, 26.988, 3.175)),
    ("1 1/8-8 UNC", (24.929, 24.931, 25.4, 28.575, 3.175)),
    ("1 1/4-8 UNC", (27.362, 27.364, 28.575, 31.75, 3.175)),
    ("1 1/4-20 UN", (31.579, 31.581, 30.559, 31.75, 1.27)),  # drill 1 13/64, not the major
    ("1 1/4-8 UN", (28.637, 28.64, 28.575, 31.75, 3.175)),
    ("1 1/4-18 UNEF", (30.39, 30.392, 30.559, 31.75, 1.411111)),
    # the drills of the -6 rows (major less about 3.97 mm), not the slips 53.183 and 61.913
    ("2 3/8-6 UN", (56.146, 56.148, 56.356, 60.325, 4.233333)),
    ("2 1/2-6 UN", (59.308, 59.31, 59.531, 63.5, 4.233333)),
    # the largest drills
    ("4-12 UN", (99.542, 99.544, 100.013, 101.6, 2.116667)),
    ("4-14 UNS", (99.834, 99.836, 100.013, 101.6, 1.814286)),
    ("4-16 UN", (100.05, 100.052, 100.0, 101.6, 1.5875)),
    ("30-318 UNM", (0.235, 0.237, 0.211, 0.305, 0.079874)),
    ("35-282 UNM", (0.276, 0.278, 0.244, 0.356, 0.090071)),
    ("40-254 UNM", (0.319, 0.321, 0.279, 0.406, 0.1)),
    ("45-254 UNM", (0.367, 0.369, 0.315, 0.457, 0.1)),
    ("50-203 UNM", (0.395, 0.397, 0.351, 0.508, 0.125123)),
    ("55-203 UNM", (0.446, 0.448, 0.381, 0.559, 0.125123)),
    ("60-169 UNM", (0.474, 0.476, 0.419, 0.612, 0.150296)),
    ("70-145 UNM", (0.55, 0.552, 0.5, 0.714, 0.175172)),
    ("80-127 UNM", (0.629, 0.631, 0.559, 0.813, 0.2)),
    ("90-113 UNM", (0.708, 0.71, 0.63, 0.917, 0.224779)),
    ("100-102 UNM", (0.786, 0.788, 0.701, 1.019, 0.24902)),
    ("110-102 UNM", (0.885, 0.887, 0.8, 1.118, 0.24902)),
    ("120-102 UNM", (0.985, 0.987, 0.899, 1.219, 0.24902)),
    ("140-85 UNM", (1.142, 1.144, 0.98, 1.422, 0.298824)),
    ("000-120 NS", (0.743, 0.745, None, 0.864, 0.211667)),
    ("00-90 NS", (1.03, 1.032, None, 1.194, 0.282222)),
    ("00-96 NS", (1.04, 1.042, None, 1.194, 0.264583)),
]


def matching_rows(table, diameter_mm):
    return [name for name, row in table.items()
            if row[0] - MATCH_SLACK_MM <= diameter_mm <= row[1] + MATCH_SLACK_MM]


def window_width(row):
    return round(row[1] - row[0], 3)


@pytest.mark.parametrize("table, designation, row",
                         [(ISO, *case) for case in ISO_ROWS] + [(UN, *case) for case in UN_ROWS],
                         ids=[case[0] for case in ISO_ROWS + UN_ROWS])
def test_telling_rows(table, designation, row):
    assert table[designation] == row
    assert [type(value) for value in table[designation]] == [type(value) for value in row]


@pytest.mark.parametrize("module, name", [(iso_threads, "ISO_THREAD_RANGES"),
                                          (un_threads, "UN_THREAD_RANGES")])
def test_each_module_holds_its_table_and_nothing_else(module, name):
    assert [key for key in vars(module) if not key.startswith("__")] == [name]
    assert type(getattr(module, name)) is dict


@pytest.mark.parametrize("table, count, first, last", [
    (ISO, 497, "M0.25x0.075", "M9x1.25"),
    (UN, 387, "0-72 UNF", "90-113 UNM"),
], ids=TABLES)
def test_rows_stand_in_code_point_order(table, count, first, last):
    names = list(table)
    assert len(names) == count
    assert names == sorted(names)
    assert (names[0], names[-1]) == (first, last)


def test_metric_designations_are_the_listed_sizes_in_their_order():
    listed = (Path(__file__).with_name("iso_designations.txt")).read_text().split()
    assert list(ISO) == listed


def test_inch_rows_are_the_carried_data_exactly():
    with open(PROJECT_DIR / "threads" / "data" / "un_thread_ranges.csv", newline="") as data:
        carried = {line["designation"]: tuple(float(line[column]) if line[column] else None
                                              for column in list(line)[1:])
                   for line in csv.DictReader(data)}
    assert list(UN) == list(carried)
    assert UN == carried


@pytest.mark.parametrize("table", TABLES.values(), ids=TABLES)
def test_every_row_is_five_floats_with_an_optional_tap_drill(table):
    for name, row in table.items():
        assert type(row) is tuple and len(row) == 5, name
        assert all(type(row[i]) is float for i in (0, 1, 3, 4)), name
        assert row[2] is None or type(row[2]) is float, name
        assert all(round(row[i], 3) == row[i] for i in (0, 1, 2, 3) if row[i] is not None), name


@pytest.mark.parametrize("table, without_drill", [
    (ISO, ["M0.3x0.09"]),
    (UN, ["00-90 NS", "00-96 NS", "000-120 NS"]),
], ids=TABLES)
def test_only_the_listed_sizes_lack_a_tap_drill(table, without_drill):
    assert [name for name, row in table.items() if row[2] is None] == without_drill


@pytest.mark.parametrize("table", TABLES.values(), ids=TABLES)
def test_window_lies_below_the_major_diameter(table):
    for name, (lower, upper, drill, major, _) in table.items():
        assert lower < upper < major, name
        # a drill above the thread's own size would make thread milling refuse the hole
        assert drill is None or drill <= major, name


@pytest.mark.parametrize("table, closest_gap_mm", [(ISO, 0.001), (UN, 0.008)], ids=TABLES)
def test_windows_lie_apart_even_with_the_match_slack(table, closest_gap_mm):
    windows = sorted((row[0], row[1], name) for name, row in table.items())
    gaps = [(following[0] - MATCH_SLACK_MM) - (preceding[1] + MATCH_SLACK_MM)
            for preceding, following in zip(windows, windows[1:])]
    assert min(gaps) > 0
    assert min(gaps) + 2 * MATCH_SLACK_MM == pytest.approx(closest_gap_mm)


@pytest.mark.parametrize("table, widths", [
    (ISO, {0.002: 495, 0.001: 1, 0.003: 1}),  # "M12x1.75" and "M18x1" as listed
    (UN, {0.002: 350, 0.001: 15, 0.003: 22}),
], ids=TABLES)
def test_window_widths(table, widths):
    assert Counter(window_width(row) for row in table.values()) == widths


@pytest.mark.parametrize("table, lowest, highest", [
    (ISO, ("M0.25x0.075", 0.189, 0.191), ("M1060x8", 1051.839, 1051.841)),
    (UN, ("30-318 UNM", 0.235, 0.237), ("4-16 UN", 100.05, 100.052)),
], ids=TABLES)
def test_lowest_and_highest_windows(table, lowest, highest):
    by_lower = min(table.items(), key=lambda item: item[1][0])
    by_upper = max(table.items(), key=lambda item: item[1][1])
    assert (by_lower[0], *by_lower[1][:2]) == lowest
    assert (by_upper[0], *by_upper[1][:2]) == highest


@pytest.mark.parametrize("table, diameter_mm, matches", [
    (ISO, 5.035, ["M6x1"]),
    (ISO, 8.5275, []),
    (ISO, 8.527 + MATCH_SLACK_MM, ["M10x1.5"]),
    (ISO, 10.274, ["M12x1.75"]),
    (ISO, 10.2745, []),
    (ISO, 17.0365, ["M18x1"]),
    (ISO, 17.037 + MATCH_SLACK_MM, ["M18x1"]),
    (UN, 5.118, ["1/4-20 UNC"]),
    (UN, 100.051, ["4-16 UN"]),
], ids=["M6x1", "between M10x1.5 and M9x0.5", "M10x1.5 upper slack", "M12x1.75 upper",
        "above M12x1.75", "inside M18x1", "M18x1 upper slack", "1/4-20 UNC", "4-16 UN"])
def test_a_diameter_matches_at_most_one_window(table, diameter_mm, matches):
    assert matching_rows(table, diameter_mm) == matches


def nominal_diameter_mm(table, name):
    """The designation's number for a metric row, the major diameter for an inch row."""
    return float(name[1:].split("x")[0]) if table is ISO else table[name][3]


@pytest.mark.parametrize("table", TABLES.values(), ids=TABLES)
def test_every_tap_drill_leaves_a_thread_to_cut(table):
    # Below the smallest minor diameter less 0.4 pitch the tap has too much to
    # cut and breaks; above D - 0.54 P too little of the thread is left.
    outside = []
    for name, (_, _, drill, _, pitch) in table.items():
        nominal = nominal_diameter_mm(table, name)
        if drill is not None and not nominal - 1.082532 * pitch - 0.4 * pitch <= drill <= nominal - 0.54 * pitch:
            outside.append((name, drill))
    assert outside == []


def test_metric_pitch_is_the_designations_and_tap_drill_is_d_minus_p():
    drills_of_their_own = {"M4x0.5", "M6x0.75", "M45x4.5"}
    for name, (_, _, drill, _, pitch) in ISO.items():
        nominal, written_pitch = (float(part) for part in name[1:].split("x"))
        assert pitch == written_pitch, name
        if nominal >= 1 and name not in drills_of_their_own:
            assert drill == round(nominal - pitch, 3), name


def test_metric_contents():
    sizes = [tuple(float(part) for part in name[1:].split("x")) for name in ISO]
    assert len({nominal for nominal, _ in sizes}) == 152
    pitches = {pitch for _, pitch in sizes}
    assert (len(pitches), min(pitches), max(pitches)) == (36, 0.075, 8.0)


def test_inch_series_and_pitches():
    assert Counter(name.rsplit(" ", 1)[1] for name in UN) == {
        "UN": 187, "UNS": 95, "UNC": 38, "UNF": 25, "UNEF": 25, "UNM": 14, "NS": 3}
    threads_per_inch = {name: float(name.split("-")[1].split(" ")[0]) for name in UN}
    assert (min(threads_per_inch.values()), max(threads_per_inch.values())) == (4.0, 318.0)
    for name, row in UN.items():
        assert row[4] == round(25.4 / threads_per_inch[name], 6), name


def test_inch_tap_drills_span_the_standard_sizes():
    drills = [row[2] for row in UN.values() if row[2] is not None]
    assert (min(drills), max(drills)) == (0.211, 100.013)


def test_quarter_inch_rows_share_their_major_and_keep_the_table_order_by_it():
    quarter_inch = [name for name in UN if name.startswith("1/4-")]
    by_major = [name for name in sorted(UN, key=lambda name: UN[name][3]) if UN[name][3] == 6.35]
    assert by_major == quarter_inch
    assert len(quarter_inch) == 9


def test_add_in_folder_alone_gives_the_tables(fresh_python):
    # The tables load with nothing but the add-in folder on the path and pull
    # in no other module of the add-in.
    out = fresh_python.check("""
        import sys
        import iso_threads, un_threads
        print(iso_threads.ISO_THREAD_RANGES["M6x1"])
        print(un_threads.UN_THREAD_RANGES["10-32 UNF"])
        print(sorted(name for name, module in sys.modules.items()
                     if getattr(module, "__file__", None)
                     and module.__file__.startswith(%r)))
    """ % str(ADDIN_DIR), path=[str(ADDIN_DIR)])
    assert out.splitlines() == [
        "(5.034, 5.036, 5.0, 6.147, 1.0)",
        "(4.063, 4.065, 4.039, 4.826, 0.79375)",
        "['iso_threads', 'un_threads']",
    ]
