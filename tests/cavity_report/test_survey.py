"""The hole searcher's survey against the main recognition: the same walk,
without the accessibility test, reading what it can of occurrences, into
seven-key records."""

import pytest

import cam_core
import cavity_report
import iso_threads
from adsk.fusion import BRepFace
from testkit import host, parts

SURVEY_KEYS = ["all_faces", "actual_diameters_cm", "is_tapped", "thread_data", "thread_designation",
               "report_type_str", "report_diameters"]


def survey(state, models, fixtures=()):
    setup = host.add_setup(state.cam, active=True, models=models, fixtures=fixtures)
    context, complaint = cavity_report.get_cam_context(state.app)
    assert complaint is None
    return cavity_report.analyze_all_holes(context["setup"], setup.models, context["setup_z_axis"],
                                           context["modelToWcsTransform"], context["ui"])


def recognise(state, models, fixtures=()):
    """What the main command finds in the same setup."""
    setup = state.cam.setups.item(0)
    context = cam_core._helper_get_cam_context(state.app)
    return cam_core._helper_analyze_all_holes(setup, setup.models, context["setup_z_axis"],
                                              context["modelToWcsTransform"], context["ui"], list(fixtures))


def types(records):
    return None if records is None else [(r["report_type_str"], r["actual_diameters_cm"]) for r in records]


def hole_under_a_fixture():
    plate = parts.make_plate()
    parts.add_hole(plate, 5, 5, [(0.5, None)], through=True)
    clamp = parts.make_component("Clamp")
    parts.make_box((0, 0, 0), (2, 2, 0.5), component=clamp)
    return [plate], [parts.make_occurrence(clamp, parts.frame(origin=(4, 4, 2)))]


def hole_under_an_overhang():
    plate = parts.make_plate()
    parts.add_hole(plate, 5, 5, [(0.5, None)], through=True)
    bridge = parts.add_bridge(parts.make_component("Clamp"), 5, 5, z_bottom=1.0)
    return [plate, bridge], []


@pytest.mark.parametrize("blocked", [hole_under_a_fixture, hole_under_an_overhang],
                         ids=["fixture", "overhang of another body"])
def test_a_hole_the_main_command_leaves_out_is_reported(host_state, blocked):
    models, fixtures = blocked()
    assert types(survey(host_state, models, fixtures)) == [("Simple Hole", [0.5])]
    assert recognise(host_state, models, fixtures) is None
    assert host_state.ui.messages == []


def test_a_survey_record_has_seven_keys_and_the_walks_values(host_state):
    plate = parts.make_plate()
    hole = parts.add_counterbore(plate, 5, 5, 1.0, 0.3, 0.6779)
    [record] = survey(host_state, [plate])
    [full] = recognise(host_state, [plate])
    assert list(record) == SURVEY_KEYS
    assert record == {key: full[key] for key in SURVEY_KEYS}
    assert record["all_faces"] == hole.walls
    assert record["report_type_str"] == "Counterbore (Thread Match: M8x1.25)"
    assert record["thread_data"] is iso_threads.ISO_THREAD_RANGES["M8x1.25"]
    assert record["report_diameters"] is not record["actual_diameters_cm"]


def test_an_inch_document_matches_against_the_inch_table():
    import un_threads

    state = host.install(units="in")
    plate = parts.make_plate()
    parts.add_hole(plate, 5, 5, [(0.5118, None)], through=True)
    [record] = survey(state, [plate])
    assert record["report_type_str"] == "Simple Hole (Thread Match: 1/4-20 UNC)"
    assert record["thread_data"] is un_threads.UN_THREAD_RANGES["1/4-20 UNC"]


@pytest.mark.parametrize("at, expected", [
    (0, [("Simple Hole", [0.3])]),
    (1, [("Simple Hole", [0.5]), ("Simple Hole", [0.3])]),
], ids=["first body unreadable", "second body unreadable"])
def test_an_occurrence_whose_bodies_cannot_be_read_gives_what_was_listed(host_state, at, expected):
    component = parts.make_component("Part")
    first = parts.make_box((0, 0, 0), (10, 10, 1), component=component, name="First")
    parts.add_hole(first, 5, 5, [(0.5, None)], through=True)
    parts.make_box((20, 0, 0), (30, 10, 1), component=component, name="Second")
    occurrence = parts.make_occurrence(component)
    parts.break_body_listing(occurrence, at)
    other = parts.make_plate(corner=(0.0, 20.0))
    parts.add_hole(other, 5, 25, [(0.3, None)], through=True)

    assert types(survey(host_state, [occurrence, other])) == expected
    assert host_state.ui.messages == []
    # The main command stops at the same fault, with its message.
    assert recognise(host_state, [occurrence, other]) is None
    assert host_state.ui.messages[0].text.startswith("Hole Analysis Failed:\n")


def test_the_thread_table_is_fetched_from_cam_core_once_per_survey(host_state, monkeypatch):
    fetched = []

    def get_thread_db(*args):
        fetched.append(args)
        return iso_threads.ISO_THREAD_RANGES

    monkeypatch.setattr(cam_core, "get_thread_db", get_thread_db)
    plate = parts.make_plate()
    parts.add_hole(plate, 2, 5, [(0.5, None)], through=True)
    parts.add_hole(plate, 5, 5, [(0.5, None)], through=True, rims="arcs")   # no circle: no hole
    parts.add_hole(plate, 8, 5, [(0.6779, None)], through=True)
    assert [r["thread_designation"] for r in survey(host_state, [plate])] == ["", "M8x1.25"]
    assert fetched == [()]
    # Without a hole there is nothing to match, and no table is fetched.
    assert survey(host_state, [parts.make_plate()]) is None
    assert fetched == [()]


def test_no_recognisable_hole_gives_none(host_state):
    assert survey(host_state, [parts.make_plate()]) is None
    assert host_state.ui.messages == []


def test_a_failing_host_call_shows_the_analysis_failure_and_gives_none(host_state):
    plate = parts.make_plate()
    parts.add_hole(plate, 5, 5, [(0.5, None)], through=True)
    host.fail(BRepFace, "geometry", from_call=2)
    assert survey(host_state, [plate]) is None
    [message] = host_state.ui.messages
    assert message.text.startswith("Hole Analysis Failed:\nTraceback (most recent call last):\n")
    assert message.text.endswith("adsk._host.HostError: injected fault in geometry\n")
