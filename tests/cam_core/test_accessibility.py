"""The accessibility test: a ray up the setup's z axis from just above a
hole's top centre, against the setup's bodies and then its fixtures."""

import pytest

import cam_core
from adsk.core import LOG, Point3D, Vector3D
from adsk.fusion import BRepEntityTypes, Component, Occurrence
from adsk._geometry import Matrix3D
from testkit import host, parts

HOLE = (5.0, 5.0)


@pytest.fixture
def plate():
    """A plate whose top lies at z 0, with a through hole at (5, 5)."""
    body = parts.make_plate()
    parts.add_hole(body, *HOLE, [(0.5, None)], through=True)
    return body


def accessible(bodies, obstacles=None, start=(*HOLE, 0.0), up=(0.0, 0.0, 1.0)):
    return cam_core._is_hole_accessible(Point3D.create(*start), Vector3D.create(*up), bodies, obstacles)


def rays():
    """(component name, origin, direction) of each ray search, in order."""
    return [(ray["component"].name, ray["origin"], ray["direction"]) for ray in LOG.of("ray")]


LEVELS = {"Fixture": 1, "Child": 2, "Grandchild": 3}


def placed(name, blocks):
    """(component, transform): the component is moved 10 cm along y per
    level; when ``blocks`` it holds a box that lies over the hole only once
    moved, so only a ray carried back by the inverse placement meets it."""
    component = parts.make_component(name)
    shift = 10.0 * LEVELS[name]
    if blocks:
        parts.make_box((HOLE[0] - 1, HOLE[1] - 1 - shift, 1.0), (HOLE[0] + 1, HOLE[1] + 1 - shift, 1.5),
                       component=component)
    return component, parts.frame((0.0, shift, 0.0))


def test_no_bodies_and_no_obstacles_is_accessible_without_a_search(host_state):
    assert accessible([]) is True
    assert rays() == []


def test_the_ray_starts_a_tenth_of_a_millimetre_above_the_mouth(host_state, plate):
    start = Point3D.create(*HOLE, 0.0)
    assert cam_core._is_hole_accessible(start, Vector3D.create(0.0, 0.0, 2.0), [plate]) is True
    assert rays() == [("Plate", (5.0, 5.0, 0.01), (0.0, 0.0, 1.0))]
    [ray] = LOG.of("ray")
    assert (ray["argument_count"], ray["entity_type"]) == (3, BRepEntityTypes.BRepFaceEntityType)
    assert (start.x, start.y, start.z) == (5.0, 5.0, 0.0)


def test_a_body_of_the_same_component_bridging_the_hole_blocks_it(host_state, plate):
    parts.add_bridge(plate.parentComponent, *HOLE, z_bottom=1.0)
    assert accessible([plate]) is False


def test_bodies_are_searched_before_obstacles_and_the_first_hit_ends_the_test(host_state, plate):
    blocking = parts.add_bridge(parts.make_component("Bridge"), *HOLE, z_bottom=1.0)
    assert accessible([plate, blocking], [parts.make_occurrence(*placed("Fixture", True))]) is False
    assert [name for name, _, _ in rays()] == ["Plate", "Bridge"]


@pytest.mark.parametrize("blocker, expected", [
    ("Fixture", False),
    ("Child", False),
    ("Grandchild", True),   # the children's own children are not obstacles
])
def test_a_fixture_occurrence_and_its_children_are_searched_in_their_own_coordinates(
        host_state, plate, blocker, expected):
    fixture = parts.make_occurrence(*placed("Fixture", blocker == "Fixture"))
    child = parts.add_child_occurrence(fixture, *placed("Child", blocker == "Child"))
    parts.add_child_occurrence(child, *placed("Grandchild", blocker == "Grandchild"))
    assert accessible([plate], [fixture]) is expected
    searched = [("Plate", (5.0, 5.0, 0.01)), ("Fixture", (5.0, -5.0, 0.01)), ("Child", (5.0, -15.0, 0.01))]
    if blocker == "Fixture":
        searched = searched[:2]
    assert [(name, origin) for name, origin, _ in rays()] == searched


@pytest.mark.parametrize("as_proxy, expected, origin, direction", [
    (True, False, (5.0, 0.01, -5.0), (0.0, 1.0, 0.0)),
    (False, True, (5.0, 5.0, 0.01), (0.0, 0.0, 1.0)),
])
def test_a_fixture_body_is_searched_in_its_occurrence_coordinates_only_as_a_proxy(
        host_state, plate, as_proxy, expected, origin, direction):
    vice = parts.make_component("Vice")
    # The occurrence stands the component up: its y runs along the model z.
    # Its box lies over the hole only once placed.
    parts.make_box((4.0, 1.0, -6.0), (6.0, 1.5, -4.0), component=vice)
    occurrence = parts.make_occurrence(vice, parts.frame(x_axis=(1, 0, 0), y_axis=(0, 0, 1)))
    body = occurrence.bRepBodies[0] if as_proxy else vice.bRepBodies[0]
    assert accessible([plate], [body]) is expected
    assert rays()[-1] == ("Vice", origin, direction)


def test_obstacles_of_other_kinds_are_passed_over(host_state, plate):
    assert accessible([plate], ["a note", 42]) is True
    assert [name for name, _, _ in rays()] == ["Plate"]


def test_a_fixture_whose_children_cannot_be_listed_is_searched_alone(host_state, plate):
    fixture = parts.make_occurrence(*placed("Fixture", False))
    parts.add_child_occurrence(fixture, *placed("Child", True))
    vice = parts.add_bridge(parts.make_component("Vice"), *HOLE, z_bottom=1.0)
    host.fail(fixture, "childOccurrences")
    assert accessible([plate], [fixture]) is True
    assert accessible([plate], [fixture, vice]) is False


@pytest.mark.parametrize("target, member", [
    (Component, "findBRepUsingRay"),
    (Point3D, "copy"),
    (Vector3D, "normalize"),
    (Occurrence, "transform"),
    (Matrix3D, "invert"),
])
def test_a_host_call_that_raises_counts_the_hole_as_accessible(host_state, plate, target, member):
    fixture = parts.make_occurrence(*placed("Fixture", True))
    host.fail(target, member)
    assert accessible([plate], [fixture]) is True
    assert host_state.ui.messages == []


@pytest.mark.parametrize("placement", [
    parts.frame(origin=(20.0, -7.0, 3.0)),
    parts.rotated_frame((1.0, 2.0, 3.0), rotate_z_deg=90.0),
], ids=["moved", "rotated"])
@pytest.mark.parametrize("bridged", [True, False])
def test_a_proxy_body_is_searched_where_its_occurrence_places_it(host_state, plate, placement, bridged):
    """The hole's mouth in the assembly frame; the body's component is
    searched in its own coordinates, where a bridge may lie over the hole."""
    if bridged:
        parts.add_bridge(plate.parentComponent, *HOLE, z_bottom=1.0)
    occurrence = parts.make_occurrence(plate.parentComponent, placement)
    mouth = Point3D.create(*HOLE, 0.0)
    mouth.transformBy(placement)
    up = Vector3D.create(0.0, 0.0, 1.0)
    up.transformBy(placement)
    proxy = occurrence.bRepBodies[0]
    assert accessible([proxy], start=(mouth.x, mouth.y, mouth.z), up=(up.x, up.y, up.z)) is not bridged
    [(name, origin, direction)] = rays()
    assert (name, origin, direction) == ("Plate", pytest.approx((*HOLE, 0.01)), pytest.approx((0.0, 0.0, 1.0)))
