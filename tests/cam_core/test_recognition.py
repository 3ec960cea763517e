"""Hole recognition on stand-in parts: which walls make a hole, their order
and diameters, the thread match, and the failure message."""

import math
import random

import pytest

import cam_core
import iso_threads
from adsk.core import LOG, Vector3D
from adsk.fusion import BRepFace, Component, BRepEdge
from adsk._geometry import Cylinder, SurfaceEvaluator
from testkit import host, parts

FAILED_PREFIX = "Hole Analysis Failed:\nTraceback (most recent call last):\n"
RECORD_KEYS = ["all_faces", "is_through_segments", "actual_diameters_cm", "is_tapped", "thread_data",
               "tap_face", "thread_designation", "report_type_str", "report_diameters"]


def analyse(state, models, fixtures=(), wcs=None):
    """Recognition as the main command runs it on its active setup."""
    setup = host.add_setup(state.cam, active=True, models=models, fixtures=fixtures, wcs=wcs)
    context = cam_core._helper_get_cam_context(state.app)
    return cam_core._helper_analyze_all_holes(
        context["setup"], setup.models, context["setup_z_axis"], context["modelToWcsTransform"],
        context["ui"], list(setup.fixtures))


def summary(records):
    """(type text, diameters, through flags) per record."""
    if records is None:
        return None
    return [(r["report_type_str"], r["actual_diameters_cm"], [s["is_through"] for s in r["is_through_segments"]])
            for r in records]


def plate_with(*holes):
    """One plate; each hole is (stack, add_hole options) at x = 2, 4, ..."""
    plate = parts.make_plate()
    for n, (stack, options) in enumerate(holes, 1):
        parts.add_hole(plate, 2.0 * n, 5.0, stack, **options)
    return [plate]


THROUGH = {"through": True}


def tilted(cosine):
    return {"through": True, "axis": (math.sqrt(1 - cosine * cosine), 0.0, cosine)}


def boss():
    plate = parts.make_plate()
    parts.add_boss(plate, 5, 5, 1.0, 0.5)
    return [plate]


def bridged(in_own_component):
    plate = parts.make_plate()
    parts.add_hole(plate, 5, 5, [(0.5, None)], through=True)
    component = plate._d.component if in_own_component else parts.make_component("Clamp")
    bridge = parts.add_bridge(component, 5, 5, z_bottom=1.0)
    return [plate] if in_own_component else [plate, bridge]


def stacked(lower_diameter, lower_x=5.0):
    top, bottom = parts.make_stacked_plates((1.0, 1.0))
    parts.add_hole(top, 5, 5, [(0.5, None)], through=True)
    parts.add_hole(bottom, lower_x, 5, [(lower_diameter, None)], through=True)
    return [top, bottom]


def axes_reported_inwards():
    """A counterbore whose walls the host reports with their axis pointing
    into the part rather than out of it."""
    plate = parts.make_plate()
    hole = parts.add_counterbore(plate, 5, 5, 1.0, 0.3, 0.6)
    for wall in hole.walls:
        wall.geometry._axis = Vector3D.create(0.0, 0.0, -1.0)
    return [plate]


@pytest.mark.parametrize("models, expected", [
    pytest.param(lambda: plate_with(([(0.5, None)], THROUGH)),
                 [("Simple Hole", [0.5], [True])], id="simple through"),
    pytest.param(lambda: plate_with(([(0.5, 0.6)], {"bottom": "cone"})),
                 [("Simple Hole", [0.5], [True])], id="blind with drill point"),
    pytest.param(lambda: plate_with(([(1.0, 0.3), (0.6, None)], THROUGH)),
                 [("Counterbore", [1.0, 0.6], [False, True])], id="counterbore"),
    pytest.param(lambda: plate_with(([(1.2, 0.2), (0.8, 0.3), (0.5, None)], THROUGH)),
                 [("Counterbore", [1.2, 0.8, 0.5], [False, False, True])], id="two steps"),
    pytest.param(lambda: plate_with(([(0.6, 0.3), (0.8, 0.3), (0.4, None)], THROUGH)),
                 [("Simple Hole", [0.6], [True])], id="undercut ends the walk"),
    pytest.param(lambda: plate_with(([(0.5, 0.4), (0.5, None)], THROUGH)),
                 [("Simple Hole", [0.5], [True])], id="split wall"),
    pytest.param(lambda: plate_with(([(0.5, 0.3), (0.5, 0.3), (0.3, None)], THROUGH)),
                 [("Counterbore", [0.5, 0.3], [False, True])], id="split wall over a narrower bore"),
    # Wider, though within the duplicate tolerance: the walk ends before the
    # duplicate test is reached.
    pytest.param(lambda: plate_with(([(0.5, 0.3), (0.500005, 0.3), (0.3, None)], THROUGH)),
                 [("Simple Hole", [0.5], [True])], id="split wall a hair wider below"),
    pytest.param(lambda: plate_with(([(0.6000004, None)], THROUGH)),
                 [("Simple Hole", [0.6], [True])], id="diameter rounded to 6 decimals"),
    pytest.param(lambda: plate_with(([(0.5, 0.4), (0.499995, None)], THROUGH)),
                 [("Simple Hole", [0.5], [True])], id="diameters 0.000005 apart"),
    pytest.param(lambda: plate_with(([(0.5, 0.4), (0.49998, None)], THROUGH)),
                 [("Counterbore", [0.5, 0.49998], [False, True])], id="diameters 0.00002 apart"),
    pytest.param(lambda: plate_with(([(0.5, None)], tilted(0.9998))), None, id="axis tilted to 0.9998"),
    pytest.param(lambda: plate_with(([(0.5, None)], tilted(0.99995))),
                 [("Simple Hole", [0.5], [True])], id="axis tilted to 0.99995"),
    pytest.param(axes_reported_inwards, [("Counterbore", [1.0, 0.6], [False, True])],
                 id="axis reported pointing inwards"),
    pytest.param(lambda: plate_with(([(0.5, 0.5)], {"from_bottom": True})), None, id="opens downward"),
    pytest.param(lambda: plate_with(([(0.5, None)], {"through": True, "rims": "arcs"})), None,
                 id="no circle edge"),
    pytest.param(lambda: plate_with(([(1.0, 0.3), (0.6, None)], {"through": True, "seam": True})),
                 [("Counterbore", [1.0, 0.6], [False, True])], id="seam edge first"),
    pytest.param(boss, None, id="boss"),
    pytest.param(lambda: bridged(True), None, id="bridge in the plate's component"),
    pytest.param(lambda: bridged(False), None, id="overhang of another body"),
    pytest.param(lambda: stacked(0.5), [("Simple Hole", [0.5], [True])], id="stacked plates, same bore"),
    pytest.param(lambda: stacked(0.3), [("Counterbore", [0.5, 0.3], [False, True])],
                 id="stacked plates, narrower below"),
    # Axes are told apart by their centres rounded to 6 decimals (cm).
    pytest.param(lambda: stacked(0.3, lower_x=5.0000004), [("Counterbore", [0.5, 0.3], [False, True])],
                 id="stacked plates, centres 4e-7 apart"),
    pytest.param(lambda: stacked(0.3, lower_x=5.0000006),
                 [("Simple Hole", [0.5], [True]), ("Simple Hole", [0.3], [True])],
                 id="stacked plates, centres 6e-7 apart"),
    pytest.param(lambda: [parts.make_plate()], None, id="no hole"),
])
def test_shapes(host_state, models, expected):
    assert summary(analyse(host_state, models())) == expected
    assert host_state.ui.messages == []


def test_a_counterbore_record_in_full(host_state):
    plate = parts.make_plate()
    hole = parts.add_counterbore(plate, 5, 5, 1.0, 0.3, 0.6)
    [record] = analyse(host_state, [plate])
    assert list(record) == RECORD_KEYS
    wide, narrow = hole.walls
    assert record["all_faces"] == [wide, narrow]
    assert record["is_through_segments"] == [{"face": wide, "is_through": False},
                                             {"face": narrow, "is_through": True}]
    assert record["tap_face"] == narrow
    assert record["report_diameters"] == record["actual_diameters_cm"] == [1.0, 0.6]
    assert record["report_diameters"] is not record["actual_diameters_cm"]
    assert (record["is_tapped"], record["thread_data"], record["thread_designation"]) == (False, None, "")


def test_holes_come_in_the_order_their_axes_were_first_met(host_state):
    top, bottom = parts.make_stacked_plates((1.0, 1.0))
    parts.add_hole(bottom, 8, 5, [(0.3, None)], through=True)   # met after the top plate's holes
    parts.add_hole(top, 5, 5, [(0.5, None)], through=True)
    parts.add_hole(top, 2, 5, [(0.4, None)], through=True)
    parts.add_hole(bottom, 5, 5, [(0.2, None)], through=True)
    # The hole at x=8 in the lower plate opens on the top plate's bottom face,
    # which faces down: it is not reached from above.
    assert summary(analyse(host_state, [top, bottom])) == [
        ("Counterbore", [0.5, 0.2], [False, True]), ("Simple Hole", [0.4], [True])]


@pytest.mark.parametrize("order, expected", [
    ("wide first", ("Counterbore", [0.6, 0.5], [False, True])),
    ("narrow first", ("Simple Hole", [0.5], [True])),
])
def test_walls_at_one_height_keep_the_order_they_were_collected(host_state, order, expected):
    wide, narrow = parts.make_plate(name="Wide"), parts.make_plate(name="Narrow")
    parts.add_hole(wide, 5, 5, [(0.6, None)], through=True)
    parts.add_hole(narrow, 5, 5, [(0.5, None)], through=True)
    models = [wide, narrow] if order == "wide first" else [narrow, wide]
    assert summary(analyse(host_state, models)) == [expected]


@pytest.mark.parametrize("upward, found", [(0.5, False), (0.5001, True)])
def test_the_top_face_must_border_a_face_looking_up_by_more_than_half(host_state, upward, found):
    plate = parts.make_plate()
    parts.add_hole(plate, 5, 5, [(0.5, None)], through=True)
    parts.set_face_normal(plate._d.box.top.native, (math.sqrt(1 - upward * upward), 0.0, upward))
    assert (analyse(host_state, [plate]) is not None) == found


def test_any_full_circle_of_the_top_wall_can_show_the_opening(host_state):
    plate = parts.make_plate()
    parts.add_counterbore(plate, 5, 5, 1.0, 0.3, 0.6)
    # The mouth's neighbour looks sideways; the step under the wide wall, met
    # at the wall's lower circle, looks up.
    parts.set_face_normal(plate._d.box.top.native, (1.0, 0.0, 0.0))
    assert summary(analyse(host_state, [plate])) == [("Counterbore", [1.0, 0.6], [False, True])]


def every_kind_of_hole():
    """Models whose holes share what recognition reads once per walk: the
    plate's top and bottom faces, bodies, an occurrence, a fixture."""
    plate = parts.make_plate(size=(20.0, 6.0), thickness=2.0)
    for x, stack, options in [
            (2, [(0.68, None)], THROUGH),
            (4, [(1.1, 0.65), (0.66, None)], THROUGH),
            (6, [(0.6779, 1.5)], {"bottom": "cone"}),
            (8, [(0.68, None)], {"through": True, "bottom_edge_first": True}),
            (10, [(0.68, 1.0)], {"from_bottom": True}),
            (12, [(0.5, 0.4), (0.5, None)], {"through": True, "seam": True}),
            (14, [(0.68, None)], THROUGH),   # under the bridge
            (16, [(0.68, None)], THROUGH),   # under the fixture
            (18, [(3.0, None)], THROUGH)]:
        parts.add_hole(plate, x, 3, stack, **options)
    parts.add_bridge(plate._d.component, 14, 3, z_bottom=0.5, span=(1.0, 1.0))
    clamp = parts.make_component("Clamp")
    parts.make_box((15.5, 2.5, 0.5), (16.5, 3.5, 1.0), component=clamp, name="Clamp")
    top, bottom = parts.make_stacked_plates((1.0, 1.0), size=(6.0, 6.0), top_z=0.0)
    parts.add_hole(top, 3, 3, [(0.5, None)], through=True)
    parts.add_hole(bottom, 3, 3, [(0.3, None)], through=True)
    part = parts.make_component("Part")
    placed = parts.make_plate(size=(6.0, 6.0), component=part)
    parts.add_counterbore(placed, 3, 3, 1.0, 0.3, 0.6)
    occurrence = parts.make_occurrence(part, parts.rotated_frame((30.0, 0.0, 0.0), rotate_z_deg=30.0))
    return [plate, top, bottom, occurrence], [parts.make_occurrence(clamp)]


def comparable(records):
    """Each record as its faces' tokens and values, in the order of its top
    face's token."""
    return sorted(([face.entityToken for face in r["all_faces"]],
                   [(s["face"].entityToken, s["is_through"]) for s in r["is_through_segments"]],
                   r["actual_diameters_cm"], r["thread_designation"], r["tap_face"].entityToken,
                   r["report_type_str"], r["report_diameters"]) for r in records)


@pytest.mark.parametrize("seed", [1, 2, 3])
def test_the_records_do_not_depend_on_the_order_of_the_holes(host_state, seed):
    models, fixtures = every_kind_of_hole()
    in_order = comparable(analyse(host_state, models, fixtures))
    shuffle = random.Random(seed).shuffle
    for body in (models[0], models[1], models[2], models[3].component.bRepBodies[0]):
        shuffle(body._d.faces)
    shuffle(models)
    assert comparable(analyse(host_state, models, fixtures)) == in_order
    # Neither the hole opening downward nor those under the bridge and the
    # fixture.
    assert sorted(record[5] for record in in_order) == [
        "Counterbore"] * 3 + ["Simple Hole"] * 4 + ["Simple Hole (Thread Match: M8x1.25)"]
    assert host_state.ui.messages == []


def test_occurrence_bodies_are_walked_and_other_models_ignored(host_state):
    component = parts.make_component("Part")
    plate = parts.make_plate(component=component)
    parts.add_counterbore(plate, 5, 5, 1.0, 0.3, 0.6)
    occurrence = parts.make_occurrence(component)
    [record] = analyse(host_state, ["a sketch", occurrence])
    assert record["report_type_str"] == "Counterbore"
    assert [face.assemblyContext for face in record["all_faces"]] == [occurrence, occurrence]


PLACEMENTS = [
    pytest.param(parts.frame(origin=(20.0, -7.0, 3.0)), id="moved"),
    pytest.param(parts.rotated_frame((1.0, 2.0, 3.0), rotate_z_deg=90.0), id="rotated"),
]


@pytest.mark.parametrize("placement", PLACEMENTS)
def test_a_placed_occurrence_is_recognised_in_the_assembly_frame(host_state, placement):
    """A counterbore and a bridged hole of one component, placed by its
    occurrence: the walls are read, keyed and blocked where the occurrence
    puts them."""
    component = parts.make_component("Part")
    plate = parts.make_plate(component=component)
    counterbore = parts.add_counterbore(plate, 5, 5, 1.0, 0.3, 0.6)
    parts.add_hole(plate, 2, 5, [(0.5, None)], through=True)
    parts.add_bridge(component, 2, 5, z_bottom=1.0)
    occurrence = parts.make_occurrence(component, placement)

    [record] = analyse(host_state, [occurrence])

    assert summary([record]) == [("Counterbore", [1.0, 0.6], [False, True])]
    assert [f.entityToken for f in record["all_faces"]] == [
        f"{wall.entityToken}@{occurrence.entityToken}" for wall in counterbore.walls]
    # Each hole's ray is searched in the component's own coordinates, once
    # per body of the occurrence (plate, bridge) until one is met.
    assert [ray["origin"] for ray in LOG.of("ray")] == [
        pytest.approx((5.0, 5.0, 0.01)), pytest.approx((5.0, 5.0, 0.01)), pytest.approx((2.0, 5.0, 0.01))]


def test_a_fixture_over_the_hole_blocks_it(host_state):
    plate = parts.make_plate()
    parts.add_hole(plate, 5, 5, [(0.5, None)], through=True)
    clamp = parts.make_component("Clamp")
    parts.make_box((0, 0, 0), (2, 2, 0.5), component=clamp)
    over_the_hole = parts.frame(origin=(4, 4, 2))
    assert analyse(host_state, [plate], fixtures=[parts.make_occurrence(clamp, over_the_hole)]) is None
    assert analyse(host_state, [plate], fixtures=[parts.make_occurrence(clamp)]) is not None


def test_a_rotated_work_coordinate_system_groups_walls_by_its_own_axes(host_state):
    wcs = parts.rotated_frame((1, 2, 3), rotate_z_deg=30, tilt_x_deg=20)
    z_axis = wcs.getAsCoordinateSystem()[3]
    plate = parts.make_plate(thickness=2.0)
    # Along the tilted z axis the mouth and step centres differ in model x and
    # y; only the work coordinates put them on one axis.
    hole = parts.add_counterbore(plate, 5, 5, 1.0, 0.5, 0.6, axis=(z_axis.x, z_axis.y, z_axis.z))
    parts.add_hole(plate, 2, 2, [(0.5, None)], through=True)   # along the model z: 20 degrees off
    [record] = analyse(host_state, [plate], wcs=wcs)
    assert record["all_faces"] == hole.walls
    assert record["actual_diameters_cm"] == [1.0, 0.6]
    # The accessibility ray leaves from the mouth in model coordinates.
    [ray] = LOG.of("ray")
    assert ray["origin"] == pytest.approx(tuple(m + 0.01 * a for m, a in zip(hole.mouth, hole.axis)))
    assert ray["direction"] == pytest.approx(hole.axis)


def test_the_centre_key_and_height_come_from_the_first_circle_edge(host_state):
    # Each wall lists its inner circle first: the walls are then keyed and
    # ordered by their lower ends, which changes nothing for a plain bore.
    [record] = analyse(host_state, plate_with(([(1.0, 0.3), (0.6, None)], {"through": True,
                                                                           "bottom_edge_first": True})))
    assert record["actual_diameters_cm"] == [1.0, 0.6]


# -- thread match -----------------------------------------------------------------

@pytest.mark.parametrize("diameter_cm, tapped", [
    (0.6779, True),      # inside the window of M8x1.25 (6.778 to 6.78 mm)
    (0.678001, True),    # 1e-05 mm above it
    (0.677799, True),    # 1e-05 mm below it
    (0.678002, False),
    (0.677798, False),
])
def test_the_smallest_diameter_matches_a_thread_within_1e05_mm(host_state, diameter_cm, tapped):
    [record] = analyse(host_state, plate_with(([(diameter_cm, None)], THROUGH)))
    if tapped:
        assert record["is_tapped"] is True
        assert record["thread_designation"] == "M8x1.25"
        assert record["thread_data"] is iso_threads.ISO_THREAD_RANGES["M8x1.25"]
        assert record["report_type_str"] == "Simple Hole (Thread Match: M8x1.25)"
    else:
        assert (record["is_tapped"], record["thread_data"], record["thread_designation"]) == (False, None, "")
        assert record["report_type_str"] == "Simple Hole"


def test_a_counterbored_tapped_hole_is_matched_on_its_smallest_wall(host_state):
    [record] = analyse(host_state, plate_with(([(1.0, 0.3), (0.6779, None)], THROUGH)))
    assert record["report_type_str"] == "Counterbore (Thread Match: M8x1.25)"
    assert record["tap_face"] == record["all_faces"][-1]


def test_an_inch_document_matches_against_the_inch_table():
    import un_threads
    state = host.install(units="in")
    [record] = analyse(state, plate_with(([(0.5118, None)], THROUGH)))
    assert record["thread_designation"] == "1/4-20 UNC"
    assert record["thread_data"] is un_threads.UN_THREAD_RANGES["1/4-20 UNC"]


# -- failures -----------------------------------------------------------------------

@pytest.mark.parametrize("target, member, from_call", [
    (BRepFace, "geometry", 3),
    (SurfaceEvaluator, "getNormalAtPoint", 2),
    (BRepEdge, "faces", 1),
    (Cylinder, "radius", 2),     # on the second hole: the first record is dropped too
])
def test_a_host_call_that_raises_ends_the_analysis_with_its_trace(host_state, target, member, from_call):
    models = plate_with(([(0.5, None)], THROUGH), ([(0.4, None)], THROUGH))
    host.fail(target, member, from_call=from_call)
    assert analyse(host_state, models) is None
    [message] = host_state.ui.messages
    assert message.text.startswith(FAILED_PREFIX)
    assert message.text.endswith(f"adsk._host.HostError: injected fault in {member}\n")
    assert message.title == ""


def test_a_thread_table_that_cannot_be_chosen_ends_the_analysis(host_state):
    models = plate_with(([(0.5, None)], THROUGH))
    setup = host.add_setup(host_state.cam, active=True, models=models)
    context = cam_core._helper_get_cam_context(host_state.app)
    host.change(host_state.cam, "unitsManager", None)
    assert cam_core._helper_analyze_all_holes(setup, setup.models, context["setup_z_axis"],
                                              context["modelToWcsTransform"], host_state.ui) is None
    # Raised by an attribute read, not by host code: there are no frames.
    assert [m.text for m in host_state.ui.messages] == [
        "Hole Analysis Failed:\nAttributeError: 'NoneType' object has no attribute 'defaultLengthUnits'\n"]


def test_a_failure_without_a_user_interface_returns_none_quietly(host_state):
    models = plate_with(([(0.5, None)], THROUGH))
    setup = host.add_setup(host_state.cam, active=True, models=models)
    host.fail(BRepFace, "geometry")
    assert cam_core._helper_analyze_all_holes(setup, setup.models, Vector3D.create(0, 0, 1),
                                              setup.workCoordinateSystem, None) is None


def test_a_fault_inside_the_accessibility_test_leaves_the_hole_accessible(host_state):
    host.fail(Component, "findBRepUsingRay")
    assert summary(analyse(host_state, bridged(True))) == [("Simple Hole", [0.5], [True])]
    assert host_state.ui.messages == []


def test_a_ray_set_up_that_fails_for_one_hole_is_tried_again_for_the_next(host_state):
    plate = parts.make_plate()
    walls = []
    for x in (3.0, 7.0):
        walls += parts.add_hole(plate, x, 5, [(0.5, None)], through=True).walls
        parts.add_bridge(plate._d.component, x, 5, z_bottom=1.0, span=(1.0, 1.0))
    host.fail(Vector3D, "normalize", calls=1)
    # The first hole counts as accessible; the second is blocked as it is.
    [record] = analyse(host_state, [plate])
    assert record["all_faces"] == walls[:1]
    assert host_state.ui.messages == []
