"""Points, vectors and matrices of the stand-in: real transforms, in place."""

import math

import pytest

import adsk.core as core
from testkit import parts

Point3D, Vector3D, Matrix3D = core.Point3D, core.Vector3D, core.Matrix3D


def xyz(obj):
    return (obj.x, obj.y, obj.z)


def close(a, b, tol=1e-9):
    return all(abs(p - q) <= tol for p, q in zip(a, b))


@pytest.fixture
def wcs():
    """Turned 30° about z, tilted 20° about x, moved to (1, 2, 3)."""
    return parts.rotated_frame((1.0, 2.0, 3.0), rotate_z_deg=30.0, tilt_x_deg=20.0)


class TestMatrix:
    def test_coordinate_system_round_trip(self, wcs):
        values = wcs.getAsCoordinateSystem()
        assert len(values) == 4
        origin, x, y, z = values
        assert isinstance(origin, Point3D) and all(isinstance(v, Vector3D) for v in (x, y, z))
        assert close(xyz(origin), (1.0, 2.0, 3.0))
        assert close(xyz(x), (math.cos(math.radians(30)), math.sin(math.radians(30)) * math.cos(math.radians(20)),
                              math.sin(math.radians(30)) * math.sin(math.radians(20))))
        rebuilt = Matrix3D.create()
        assert rebuilt.setWithCoordinateSystem(origin, x, y, z) is True
        assert close(rebuilt.asArray(), wcs.asArray())

    def test_system_coordinates_map_into_the_parent_frame(self, wcs):
        origin, x, _, z = wcs.getAsCoordinateSystem()
        p = Point3D.create(2.0, 0.0, 1.0)  # 2 along the system's x, 1 along its z
        assert p.transformBy(wcs) is True
        expected = tuple(o + 2.0 * a + c for o, a, c in zip(xyz(origin), xyz(x), xyz(z)))
        assert close(xyz(p), expected)

    @pytest.mark.parametrize("cells", [
        None,  # the rotated and offset frame
        (2.0, 0.5, 0.0, 1.0, 0.0, 3.0, 0.0, -2.0, 0.3, 0.0, 0.5, 4.0, 0, 0, 0, 1),  # scale and shear
    ])
    def test_invert_undoes_the_transform(self, wcs, cells):
        matrix = wcs if cells is None else Matrix3D(cells)
        inverse = matrix.copy()
        assert inverse.invert() is True
        p = Point3D.create(0.7, -1.3, 2.9)
        p.transformBy(matrix)
        p.transformBy(inverse)
        assert close(xyz(p), (0.7, -1.3, 2.9))
        product = matrix.copy()
        product.transformBy(inverse)
        assert close(product.asArray(), Matrix3D.create().asArray())

    def test_singular_matrix_does_not_invert(self):
        flat = Matrix3D((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1))
        assert flat.invert() is False
        assert flat.getCell(2, 2) == 0.0

    def test_transform_by_applies_the_argument_after(self):
        turn = parts.rotated_frame(rotate_z_deg=90.0)
        move = parts.frame(origin=(5.0, 0.0, 0.0))
        combined = turn.copy()
        combined.transformBy(move)  # turn first, then move
        p = Point3D.create(1.0, 0.0, 0.0)
        p.transformBy(combined)
        assert close(xyz(p), (5.0, 1.0, 0.0))

    def test_vectors_ignore_translation(self, wcs):
        v = Vector3D.create(0.0, 0.0, 1.0)
        v.transformBy(wcs)
        assert close(xyz(v), xyz(wcs.getAsCoordinateSystem()[3]))

    def test_translation(self, wcs):
        assert close(xyz(wcs.translation), (1.0, 2.0, 3.0))
        wcs.translation = Vector3D.create(0.0, 0.0, 0.0)
        assert close(xyz(wcs.getAsCoordinateSystem()[0]), (0.0, 0.0, 0.0))


class TestInPlace:
    @pytest.mark.parametrize("make, change, expected", [
        (lambda: Vector3D.create(3.0, 0.0, 4.0), lambda v: v.normalize(), (0.6, 0.0, 0.8)),
        (lambda: Vector3D.create(1.0, 2.0, 3.0), lambda v: v.scaleBy(0.01), (0.01, 0.02, 0.03)),
        (lambda: Vector3D.create(1.0, 0.0, 0.0), lambda v: v.transformBy(parts.rotated_frame((9, 9, 9), 90.0)),
         (0.0, 1.0, 0.0)),
        (lambda: Point3D.create(1.0, 2.0, 3.0), lambda p: p.translateBy(Vector3D.create(0.0, 0.0, 0.01)),
         (1.0, 2.0, 3.01)),
        (lambda: Point3D.create(1.0, 0.0, 0.0), lambda p: p.transformBy(parts.rotated_frame((0, 0, 1), 90.0)),
         (0.0, 1.0, 1.0)),
    ])
    def test_change_is_in_place_and_leaves_copies_alone(self, make, change, expected):
        obj = make()
        before = xyz(obj)
        kept = obj.copy()
        assert change(obj) is True
        assert close(xyz(obj), expected)
        assert xyz(kept) == before

    def test_matrix_copy_is_independent(self, wcs):
        before = wcs.asArray()
        copy = wcs.copy()
        copy.invert()
        assert wcs.asArray() == before
        assert copy.asArray() != before

    @pytest.mark.parametrize("kind, change", [
        (Point3D, lambda p: p.translateBy(Vector3D.create(1.0, 1.0, 1.0))),
        (Vector3D, lambda v: v.scaleBy(2.0)),
    ])
    def test_as_array_is_the_coordinates_taken_whole_and_counted(self, kind, change):
        from adsk._host import RECORDER

        obj = kind.create(1.5, -2.0, 0.25)
        RECORDER.counts.clear()
        whole = obj.asArray()
        change(obj)
        assert tuple(whole) == (1.5, -2.0, 0.25)  # taken at the call, not a view
        assert RECORDER.count(f"{kind.__name__}.asArray") == 1
        with pytest.raises(TypeError):
            obj.asArray(0)

    def test_zero_vector_does_not_normalize(self):
        v = Vector3D.create(0.0, 0.0, 0.0)
        assert v.normalize() is False
        assert xyz(v) == (0.0, 0.0, 0.0)

    def test_dot_and_cross(self):
        a, b = Vector3D.create(1.0, 2.0, 3.0), Vector3D.create(-2.0, 0.5, 1.0)
        assert a.dotProduct(b) == pytest.approx(2.0)
        assert close(xyz(a.crossProduct(b)), (0.5, -7.0, 4.5))


class TestCurvesAndSurfaces:
    def test_an_arc_is_not_a_circle(self):
        center, normal = Point3D.create(0, 0, 0), Vector3D.create(0, 0, 1)
        arc = core.Arc3D.createByCenter(center, normal, Vector3D.create(1, 0, 0), 0.5, 0.0, 2 * math.pi)
        circle = core.Circle3D.createByCenter(center, normal, 0.5)
        assert arc.curveType == core.Curve3DTypes.Arc3DCurveType
        assert core.Circle3D.cast(arc) is None
        assert core.Circle3D.cast(circle) == circle
        assert circle.curveType == core.Curve3DTypes.Circle3DCurveType

    @pytest.mark.parametrize("surface, kind", [
        (core.Plane.create(Point3D.create(), Vector3D.create(0, 0, 1)), "PlaneSurfaceType"),
        (core.Cylinder.create(Point3D.create(), Vector3D.create(0, 0, 1), 0.3), "CylinderSurfaceType"),
        (core.Cone.create(Point3D.create(), Vector3D.create(0, 0, -1), 0.3, 1.0), "ConeSurfaceType"),
    ])
    def test_surface_types_and_casts(self, surface, kind):
        assert surface.surfaceType == getattr(core.SurfaceTypes, kind)
        for cls in (core.Plane, core.Cylinder, core.Cone):
            assert (cls.cast(surface) == surface) == isinstance(surface, cls)
