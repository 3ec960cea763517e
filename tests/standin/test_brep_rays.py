"""B-Rep parts and the ray search, seen through the stand-in API alone."""

import math

import pytest

import adsk.core as core
import adsk.fusion as fusion
from adsk._app import LOG
from adsk._host import RECORDER
from adsk import _rays
from testkit import parts

FACE = fusion.BRepEntityTypes.BRepFaceEntityType
CYLINDER = core.SurfaceTypes.CylinderSurfaceType
CIRCLE = core.Curve3DTypes.Circle3DCurveType


def xyz(obj):
    return (obj.x, obj.y, obj.z)


def normal_at(face, point):
    ok, normal = face.evaluator.getNormalAtPoint(point)
    assert ok is True
    return xyz(normal)


def close(a, b, tol=1e-9):
    return all(abs(p - q) <= tol for p, q in zip(a, b))


def ray(component, origin, direction):
    return component.findBRepUsingRay(core.Point3D.create(*origin), core.Vector3D.create(*direction), FACE)


def tokens(collection):
    return [f.entityToken for f in collection]


def circle_edges(face):
    return [e for e in face.edges if e.geometry.curveType == CIRCLE]


@pytest.fixture
def counterbored():
    """A 10 x 10 x 1 cm plate, top at z 0, with a through hole of 0.6 cm
    under a counterbore of 1.0 cm, 0.3 cm deep, at (5, 5)."""
    plate = parts.make_plate(thickness=1.0)
    hole = parts.add_counterbore(plate, 5.0, 5.0, 1.0, 0.3, 0.6)
    return plate, hole


def top_face(body):
    return next(f for f in body.faces
                if f.geometry.surfaceType == core.SurfaceTypes.PlaneSurfaceType
                and f.pointOnFace.z == 0.0 and normal_at(f, f.pointOnFace) == (0.0, 0.0, 1.0))


class TestCounterboredThroughHole:
    """What hole recognition reads from a counterbored through hole."""

    def test_walls_are_concave_cylinders_on_one_axis(self, counterbored):
        plate, hole = counterbored
        walls = [f for f in plate.faces if f.geometry.surfaceType == CYLINDER]
        assert tokens(walls) == tokens(hole.walls)
        assert [core.Cylinder.cast(w.geometry).radius for w in walls] == [0.5, 0.3]
        for wall in walls:
            cylinder = core.Cylinder.cast(wall.geometry)
            assert abs(cylinder.axis.dotProduct(core.Vector3D.create(0, 0, 1))) == 1.0
            p, o = wall.pointOnFace, cylinder.origin
            n = normal_at(wall, p)
            radial = (p.x - o.x, p.y - o.y)
            assert math.hypot(*radial) == pytest.approx(cylinder.radius)
            # Towards the axis: opposite to the radial direction.
            assert n[0] * radial[0] + n[1] * radial[1] == pytest.approx(-cylinder.radius)

    def test_each_wall_has_a_circle_edge_at_either_end(self, counterbored):
        _, hole = counterbored
        wide, narrow = hole.walls
        rims = [[(xyz(e.geometry.center), e.geometry.radius) for e in circle_edges(w)] for w in (wide, narrow)]
        assert rims == [[((5.0, 5.0, 0.0), 0.5), ((5.0, 5.0, -0.3), 0.5)],
                        [((5.0, 5.0, -0.3), 0.3), ((5.0, 5.0, -1.0), 0.3)]]
        for wall in (wide, narrow):
            for edge in wall.edges:
                circle = core.Circle3D.cast(edge.geometry)
                p = edge.pointOnEdge
                assert p.z == circle.center.z
                assert math.dist(xyz(p), xyz(circle.center)) == pytest.approx(circle.radius)

    def test_top_edge_neighbours_look_up(self, counterbored):
        plate, hole = counterbored
        wide, narrow = hole.walls
        expected = [tokens([wide, top_face(plate)]), tokens([narrow, hole.steps[0]])]
        for wall, want in zip((wide, narrow), expected):
            top_edge = circle_edges(wall)[0]
            neighbours = top_edge.faces
            assert tokens(neighbours) == want
            other = neighbours[1]
            assert normal_at(other, top_edge.pointOnEdge) == (0.0, 0.0, 1.0)

    def test_edge_faces_are_new_equal_views_with_the_same_token(self, counterbored):
        _, hole = counterbored
        wall = hole.walls[0]
        again = circle_edges(wall)[0].faces[0]
        assert again is not wall and again == wall
        assert again.entityToken == wall.entityToken
        assert circle_edges(wall)[0].faces[1].entityToken != wall.entityToken
        assert again.geometry == wall.geometry

    def test_tokens_are_distinct_between_faces(self, counterbored):
        plate, _ = counterbored
        all_tokens = tokens(plate.faces)
        assert len(set(all_tokens)) == len(all_tokens) == 9

    def test_stored_centre_is_not_changed_by_a_transformed_copy(self, counterbored):
        _, hole = counterbored
        edge = circle_edges(hole.walls[0])[0]
        moved = edge.geometry.center.copy()
        moved.transformBy(parts.frame(origin=(1.0, 1.0, 1.0)))
        assert xyz(edge.geometry.center) == (5.0, 5.0, 0.0)

    def test_ray_up_from_the_mouth_meets_nothing(self, counterbored):
        plate, _ = counterbored
        assert ray(plate.parentComponent, (5.0, 5.0, 0.01), (0.0, 0.0, 1.0)).count == 0

    def test_bridging_body_of_the_same_component_is_hit(self, counterbored):
        plate, _ = counterbored
        bridge = parts.add_bridge(plate.parentComponent, 5.0, 5.0, z_bottom=2.0)
        hits = ray(plate.parentComponent, (5.0, 5.0, 0.01), (0.0, 0.0, 1.0))
        assert [f.body.entityToken for f in hits] == [bridge.entityToken] * 2
        assert xyz(hits[0].pointOnFace)[2] == 2.0

    def test_fixture_child_is_searched_through_its_own_transform(self, counterbored):
        # The clamp's component holds a box around its own origin; the child
        # places it 3 cm over the hole, turned 90° about z.
        clamp = parts.make_component("Clamp")
        parts.make_box((-0.5, -0.5, 0.0), (0.5, 0.5, 0.4), clamp)
        fixture = parts.make_occurrence(parts.make_component("Fixture"), name="Fixture:1")
        child = parts.add_child_occurrence(fixture, clamp, parts.rotated_frame((5.0, 5.0, 3.0), 90.0))
        assert list(fixture.childOccurrences) == [child]

        inverse = child.transform.copy()
        inverse.invert()
        start, direction = core.Point3D.create(5.0, 5.0, 0.01), core.Vector3D.create(0.0, 0.0, 1.0)
        start.transformBy(inverse)
        direction.transformBy(inverse)
        assert close(xyz(start), (0.0, 0.0, -2.99))
        hits = child.component.findBRepUsingRay(start, direction, FACE)
        assert hits.count == 2
        # The untransformed ray passes far from the clamp's own box.
        assert ray(clamp, (5.0, 5.0, 0.01), (0.0, 0.0, 1.0)).count == 0
        assert ray(fixture.component, xyz(start), xyz(direction)).count == 0


class TestRays:
    @pytest.mark.parametrize("origin, direction, hit", [
        ((5.0, 5.0, 5.0), (0, 0, -1), []),                         # straight through
        ((5.4, 5.0, 5.0), (0, 0, -1), ["step", "bottom"]),         # onto the step
        ((5.0, 5.0, -0.5), (1, 0, 0), ["narrow", "right"]),        # from inside the hole
        ((5.0, 5.0, -0.1), (1, 0, 0), ["wide", "right"]),
        ((-1.0, 5.0, -0.1), (1, 0, 0), ["left", "wide", "right"]),  # each face once
        ((5.0, 5.0, 0.01), (0, 0, -1), []),
        ((2.0, 2.0, 1.0), (0, 0, -1), ["top", "bottom"]),
        ((2.0, 2.0, 1.0), (0, 0, 1), []),                          # half-line only
        ((2.0, 2.0, 0.0), (0, 0, 1), ["top"]),                     # starting on a face
        ((5.0, 5.0, 2.0), (1, 1, -1), ["top", "bottom"]),          # slanted, beside the hole
    ])
    def test_hits_nearest_first(self, counterbored, origin, direction, hit):
        plate, hole = counterbored
        faces = {f.entityToken: f for f in plate.faces}
        names = {hole.walls[0].entityToken: "wide", hole.walls[1].entityToken: "narrow",
                 hole.steps[0].entityToken: "step"}
        for face in faces.values():
            if face.entityToken not in names:
                p, n = face.pointOnFace, normal_at(face, face.pointOnFace)
                names[face.entityToken] = {(0, 0, 1): "top", (0, 0, -1): "bottom", (1, 0, 0): "right",
                                           (-1, 0, 0): "left", (0, 1, 0): "back", (0, -1, 0): "front"}[n]
        unit = core.Vector3D.create(*direction)
        unit.normalize()
        found = ray(plate.parentComponent, origin, xyz(unit))
        assert [names[f.entityToken] for f in found] == hit

    @pytest.mark.parametrize("bottom, offset, surface", [
        ("flat", 0.0, core.SurfaceTypes.PlaneSurfaceType),
        ("flat", 0.25, core.SurfaceTypes.PlaneSurfaceType),
        ("cone", 0.0, core.SurfaceTypes.ConeSurfaceType),
        ("cone", 0.25, core.SurfaceTypes.ConeSurfaceType),
    ])
    def test_blind_hole_bottom_stops_a_ray(self, bottom, offset, surface):
        plate = parts.make_plate(thickness=2.0)
        hole = parts.add_hole(plate, 5.0, 5.0, [(0.6, 1.0)], bottom=bottom)
        found = ray(plate.parentComponent, (5.0 + offset, 5.0, 1.0), (0, 0, -1))
        assert tokens(found) == [hole.bottom.entityToken, top_face_token(plate, z=-2.0)]
        assert found[0].geometry.surfaceType == surface

    def test_cone_bottom_normal_points_into_the_hole(self):
        plate = parts.make_plate(thickness=2.0)
        cone = parts.add_hole(plate, 5.0, 5.0, [(0.6, 1.0)], bottom="cone").bottom
        p = cone.pointOnFace
        n = normal_at(cone, p)
        towards_axis = (5.0 - p.x, 5.0 - p.y)
        assert n[2] == pytest.approx(math.sin(math.radians(59.0)))
        assert n[0] * towards_axis[0] + n[1] * towards_axis[1] > 0
        assert p.z < -1.0

    def test_spatial_index_keeps_the_per_ray_work_small(self, monkeypatch):
        plate = parts.make_plate(size=(71.0, 71.0), thickness=1.0)
        for i in range(70):
            for j in range(70):
                parts.add_hole(plate, 1.0 + i, 1.0 + j, [(0.5, None)], through=True)
        tested = []
        for shape in (_rays.PlanarRegion, _rays.CylinderPatch, _rays.ConePatch):
            original = shape.hits
            monkeypatch.setattr(shape, "hits", lambda self, p, d, _o=original: tested.append(1) or _o(self, p, d))
        component = plate.parentComponent
        assert ray(component, (40.0, 40.0, 0.01), (0, 0, 1)).count == 0        # through the mouth
        assert ray(component, (40.0, 40.0, 1.0), (0, 0, -1)).count == 0        # down the hole
        assert ray(component, (40.5, 40.5, 1.0), (0, 0, -1)).count == 2        # between holes
        assert ray(component, (40.2, 40.0, 1.0), (0, 0, -1)).count == 0        # inside an opening
        assert len(tested) < 4 * 40


def top_face_token(body, z):
    return next(f.entityToken for f in body.faces
                if f.geometry.surfaceType == core.SurfaceTypes.PlaneSurfaceType and f.pointOnFace.z == z
                and abs(normal_at(f, f.pointOnFace)[2]) == 1.0)


class TestHoleShapes:
    def test_undercut_step_looks_away_from_the_mouth(self):
        plate = parts.make_plate(thickness=1.0)
        hole = parts.add_hole(plate, 5.0, 5.0, [(0.6, 0.4), (0.8, None)], through=True)
        step = hole.steps[0]
        assert normal_at(step, step.pointOnFace) == (0.0, 0.0, -1.0)
        assert ray(plate.parentComponent, (5.35, 5.0, -0.9), (0, 0, 1)).count == 2  # step, then top

    def test_split_wall_shares_its_middle_edge(self):
        plate = parts.make_plate(thickness=1.0)
        upper, lower = parts.add_hole(plate, 5.0, 5.0, [(0.6, 0.5), (0.6, None)], through=True).walls
        shared = circle_edges(upper)[1]
        assert tokens(shared.faces) == tokens([upper, lower])
        assert circle_edges(lower)[0].entityToken == shared.entityToken

    def test_hole_opening_downward(self):
        plate = parts.make_plate(thickness=2.0)
        hole = parts.add_hole(plate, 5.0, 5.0, [(0.6, 1.0)], from_bottom=True)
        wall = hole.walls[0]
        rims = circle_edges(wall)
        assert [e.geometry.center.z for e in rims] == [-2.0, -1.0]
        for edge in rims:
            others = [f for f in edge.faces if f.entityToken != wall.entityToken]
            assert normal_at(others[0], edge.pointOnEdge) == (0.0, 0.0, -1.0)

    def test_tilted_hole(self):
        tilt = math.radians(1.0)
        axis = (math.sin(tilt), 0.0, math.cos(tilt))
        plate = parts.make_plate(thickness=1.0)
        wall = parts.add_hole(plate, 5.0, 5.0, [(0.6, None)], through=True, axis=axis).walls[0]
        cylinder = core.Cylinder.cast(wall.geometry)
        assert cylinder.axis.dotProduct(core.Vector3D.create(0, 0, 1)) == pytest.approx(math.cos(tilt))
        exit_ = circle_edges(wall)[1].geometry.center
        assert close(xyz(exit_), (5.0 - math.tan(tilt), 5.0, -1.0))
        assert ray(plate.parentComponent, (5.0, 5.0, 0.01), (0, 0, 1)).count == 0

    def test_boss_wall_faces_away_from_its_axis(self):
        plate = parts.make_plate(thickness=1.0)
        boss = parts.add_boss(plate, 5.0, 5.0, 1.0, 0.5)
        p = boss.wall.pointOnFace
        n = normal_at(boss.wall, p)
        assert n[0] * (p.x - 5.0) + n[1] * (p.y - 5.0) == pytest.approx(0.5)
        assert tokens(ray(plate.parentComponent, (5.0, 5.0, 3.0), (0, 0, -1)))[0] == boss.cap.entityToken

    def test_arcs_seams_and_edge_order(self):
        plate = parts.make_plate(thickness=1.0)
        arcs = parts.add_hole(plate, 3.0, 3.0, [(0.6, None)], through=True, rims="arcs").walls[0]
        assert circle_edges(arcs) == []
        assert [e.geometry.curveType for e in arcs.edges] == [core.Curve3DTypes.Arc3DCurveType] * 4
        seamed = parts.add_hole(plate, 6.0, 6.0, [(0.6, None)], through=True, seam=True,
                                bottom_edge_first=True).walls[0]
        kinds = [e.geometry.curveType for e in seamed.edges]
        assert kinds == [CIRCLE, CIRCLE, core.Curve3DTypes.Line3DCurveType]
        assert [e.geometry.center.z for e in circle_edges(seamed)] == [-1.0, 0.0]

    def test_thread_hole_takes_the_window_centre(self):
        plate = parts.make_plate(thickness=1.0)
        hole = parts.add_thread_hole(plate, 5.0, 5.0, (6.647, 6.912), counterbore=(1.4, 0.3))
        assert [w.geometry.radius * 2 for w in hole.walls] == [1.4, pytest.approx(0.67795)]

    def test_stacked_plates_are_two_bodies_of_one_component(self):
        upper, lower = parts.make_stacked_plates((1.0, 1.5))
        parts.add_hole(upper, 5.0, 5.0, [(0.6, None)], through=True)
        parts.add_hole(lower, 5.0, 5.0, [(0.4, None)], through=True)
        assert upper.parentComponent == lower.parentComponent
        assert [b.entityToken for b in upper.parentComponent.bRepBodies] == [upper.entityToken, lower.entityToken]
        centres = [xyz(circle_edges(b.faces[-1])[0].geometry.center) for b in (upper, lower)]
        assert centres == [(5.0, 5.0, 0.0), (5.0, 5.0, -1.0)]
        assert ray(upper.parentComponent, (5.0, 5.0, 0.01), (0, 0, 1)).count == 0
        assert ray(upper.parentComponent, (5.25, 5.0, 0.01), (0, 0, -1)).count == 2  # lower plate only

    @pytest.mark.parametrize("stack, through, message", [
        ([(0.6, 0.4)], True, "a through hole is 1.0 cm long, the stack 0.4 cm"),
        ([(0.6, 1.0)], False, "a blind hole must end inside the body"),
        ([(0.6, None), (0.4, 0.2)], True, "only the last segment of a through hole may leave its depth open"),
    ])
    def test_impossible_stacks_are_refused(self, stack, through, message):
        plate = parts.make_plate(thickness=1.0)
        with pytest.raises(ValueError) as error:
            parts.add_hole(plate, 5.0, 5.0, stack, through=through)
        assert str(error.value) == message


class TestOccurrences:
    def test_bodies_of_an_occurrence_are_proxies(self, counterbored):
        plate, hole = counterbored
        occurrence = parts.make_occurrence(plate.parentComponent, parts.frame(origin=(0.0, 0.0, 4.0)))
        proxy = occurrence.bRepBodies[0]
        assert isinstance(proxy, fusion.BRepBody)
        assert proxy.assemblyContext == occurrence and plate.assemblyContext is None
        assert proxy.parentComponent == plate.parentComponent
        assert occurrence.bRepBodies[0] == proxy
        wall = proxy.faces[-3]
        assert wall.assemblyContext == occurrence
        assert wall.entityToken != hole.walls[0].entityToken
        assert circle_edges(wall)[0].faces[0].entityToken == wall.entityToken

    @pytest.mark.parametrize("placement", [
        parts.frame(origin=(3.0, -2.0, 4.0)),
        parts.rotated_frame((1.0, 2.0, 3.0), rotate_z_deg=90.0, tilt_x_deg=30.0),
    ], ids=["moved", "rotated"])
    def test_proxy_geometry_is_in_the_assembly_frame(self, counterbored, placement):
        plate, hole = counterbored
        native = hole.walls[0]
        occurrence = parts.make_occurrence(plate.parentComponent, placement)
        wall = next(f for f in occurrence.bRepBodies[0].faces if f.entityToken.startswith(native.entityToken + "@"))

        def placed(point):
            moved = core.Point3D.create(*point)
            moved.transformBy(placement)
            return xyz(moved)

        def turned(vector):
            moved = core.Vector3D.create(*vector)
            moved.transformBy(placement)
            return xyz(moved)

        assert close(xyz(wall.geometry.origin), placed(xyz(native.geometry.origin)))
        assert close(xyz(wall.geometry.axis), turned(xyz(native.geometry.axis)))
        assert wall.geometry.radius == native.geometry.radius
        assert close(xyz(wall.pointOnFace), placed(xyz(native.pointOnFace)))
        assert close(normal_at(wall, wall.pointOnFace), turned(normal_at(native, native.pointOnFace)))
        assert close(xyz(circle_edges(wall)[0].geometry.center), placed(xyz(circle_edges(native)[0].geometry.center)))
        assert close(xyz(circle_edges(wall)[0].pointOnEdge), placed(xyz(circle_edges(native)[0].pointOnEdge)))
        assert xyz(native.geometry.origin) == (5.0, 5.0, -0.15)  # the component's own stays

    def test_ray_log_records_each_search(self, counterbored):
        plate, _ = counterbored
        LOG.clear()
        plate.parentComponent.findBRepUsingRay(core.Point3D.create(5, 5, 0.01), core.Vector3D.create(0, 0, 1),
                                               FACE, -1.0)
        assert LOG.of("ray") == [dict(component=plate.parentComponent, origin=(5.0, 5.0, 0.01),
                                      direction=(0.0, 0.0, 1.0), entity_type=FACE, argument_count=4)]

    def test_building_and_searching_leave_host_counts_alone(self, counterbored):
        plate, _ = counterbored
        component = plate.parentComponent
        RECORDER.reset()
        parts.add_hole(plate, 2.0, 2.0, [(0.5, 0.5)], bottom="cone")
        ray(component, (2.0, 2.0, 1.0), (0, 0, -1))
        assert sorted(RECORDER.counts) == ["Component.findBRepUsingRay", "Point3D.create", "Vector3D.create"]

    def test_injected_fault_on_the_third_face(self, counterbored):
        plate, _ = counterbored
        RECORDER.inject(fusion.BRepFace, "geometry", from_call=3)
        try:
            faces = list(plate.faces)
            faces[0].geometry, faces[1].geometry
            with pytest.raises(RuntimeError):
                faces[2].geometry
        finally:
            RECORDER.clear_faults()

    def test_body_listing_breaks_partway(self):
        component = parts.make_component()
        first = parts.make_plate(component=component)
        parts.make_plate(top_z=-2.0, component=component)
        occurrence = parts.make_occurrence(component)
        parts.break_body_listing(occurrence, at=1)
        listed = []
        with pytest.raises(RuntimeError) as error:
            for body in occurrence.bRepBodies:
                listed.append(body.nativeObject)
        assert listed == [first]
        assert str(error.value) == "listing the bodies failed at position 1"


def looks_like_a_hole_top(wall, z_axis=(0.0, 0.0, 1.0)):
    """The checks hole recognition makes on a hole's top wall, through the
    host API alone: axis along z, wall facing its axis, circle edges, and a
    neighbour at a circle edge that looks up."""
    z = core.Vector3D.create(*z_axis)
    if wall.geometry.surfaceType != CYLINDER:
        return False
    cylinder = core.Cylinder.cast(wall.geometry)
    if abs(cylinder.axis.dotProduct(z)) < 0.9999:
        return False
    p, o = wall.pointOnFace, cylinder.origin
    _, n = wall.evaluator.getNormalAtPoint(p)
    radial, flat_normal = core.Vector3D.create(p.x - o.x, p.y - o.y, 0), core.Vector3D.create(n.x, n.y, 0)
    radial.normalize()
    flat_normal.normalize()
    if radial.dotProduct(flat_normal) > 0:
        return False
    for edge in circle_edges(wall):
        for face in edge.faces:
            if face.entityToken == wall.entityToken or face.geometry.surfaceType == CYLINDER:
                continue
            if face.evaluator.getNormalAtPoint(edge.pointOnEdge)[1].dotProduct(z) > 0.5:
                return True
    return False


def _tilted(dot):
    return dict(axis=(math.sqrt(1 - dot * dot), 0.0, dot))


@pytest.mark.parametrize("build, expected", [
    (lambda p: parts.add_counterbore(p, 5, 5, 1.0, 0.3, 0.6).walls[0], True),
    (lambda p: parts.add_counterbore(p, 5, 5, 1.0, 0.3, 0.6).walls[1], True),   # via the step face
    (lambda p: parts.add_hole(p, 5, 5, [(0.6, 0.5)], bottom="cone").walls[0], True),
    (lambda p: parts.add_hole(p, 5, 5, [(0.6, None)], through=True, **_tilted(0.99995)).walls[0], True),
    (lambda p: parts.add_hole(p, 5, 5, [(0.6, None)], through=True, **_tilted(0.9998)).walls[0], False),
    (lambda p: parts.add_hole(p, 5, 5, [(0.6, 0.5)], from_bottom=True).walls[0], False),
    (lambda p: parts.add_hole(p, 5, 5, [(0.6, None)], through=True, rims="arcs").walls[0], False),
    (lambda p: parts.add_hole(p, 5, 5, [(0.6, None)], through=True, rims="lines").walls[0], False),
    (lambda p: parts.add_hole(p, 5, 5, [(0.6, None)], through=True, seam=True).walls[0], True),
    (lambda p: parts.add_boss(p, 5, 5, 1.0, 0.5).wall, False),
])
def test_builders_give_recognition_what_it_expects(build, expected):
    plate = parts.make_plate(thickness=1.0)
    assert looks_like_a_hole_top(build(plate)) is expected
