"""Points, vectors, matrices, curves and surfaces, all lengths in cm.

The objects are real geometry: transforms, normals and the ray search of
``fusion`` compute with them. Members that change an object do it in place
and answer True, ``copy`` gives an independent object. Stand-in code reads
the private coordinates (``_x`` ...) so that its own work never shows up in
the call counts of the host members.
"""

import enum
import math

from ._app import static_call
from ._host import cast_method, host_class, settable, stored

__all__ = [
    "Point3D", "Vector3D", "Matrix3D",
    "Curve3D", "Line3D", "Arc3D", "Circle3D",
    "Surface", "Plane", "Cylinder", "Cone", "SurfaceEvaluator",
    "SurfaceTypes", "Curve3DTypes",
]

_EPS = 1e-12


class SurfaceTypes(enum.IntEnum):
    PlaneSurfaceType = 0
    CylinderSurfaceType = 1
    ConeSurfaceType = 2
    SphereSurfaceType = 3
    TorusSurfaceType = 4
    EllipticalCylinderSurfaceType = 5
    EllipticalConeSurfaceType = 6
    NurbsSurfaceType = 7


class Curve3DTypes(enum.IntEnum):
    Line3DCurveType = 0
    Arc3DCurveType = 1
    Circle3DCurveType = 2
    Ellipse3DCurveType = 3
    EllipticalArc3DCurveType = 4
    InfiniteLine3DCurveType = 5
    NurbsCurve3DCurveType = 6


class _Coordinates:
    """What points and vectors share: three coordinates."""

    def __init__(self, x=0.0, y=0.0, z=0.0):
        self._x, self._y, self._z = float(x), float(y), float(z)

    def __repr__(self):
        return f"{type(self).__name__}({self._x!r}, {self._y!r}, {self._z!r})"

    def _xyz(self):
        return (self._x, self._y, self._z)

    x = settable("_x", float)
    y = settable("_y", float)
    z = settable("_z", float)

    def copy(self):
        return type(self)(self._x, self._y, self._z)

    def asArray(self):
        return self._xyz()

    def isEqualTo(self, other):
        return self._xyz() == other._xyz()


@host_class
class Point3D(_Coordinates):
    @staticmethod
    def create(x=0.0, y=0.0, z=0.0):
        return static_call(Point3D, "create", Point3D, x, y, z)

    def asVector(self):
        return Vector3D(self._x, self._y, self._z)

    def distanceTo(self, other):
        return math.dist(self._xyz(), other._xyz())

    def vectorTo(self, other):
        return Vector3D(other._x - self._x, other._y - self._y, other._z - self._z)

    def translateBy(self, vector):
        self._x += vector._x
        self._y += vector._y
        self._z += vector._z
        return True

    def transformBy(self, matrix):
        self._x, self._y, self._z = matrix._apply_point(self._xyz())
        return True


@host_class
class Vector3D(_Coordinates):
    @staticmethod
    def create(x=0.0, y=0.0, z=0.0):
        return static_call(Vector3D, "create", Vector3D, x, y, z)

    @property
    def length(self):
        return math.hypot(self._x, self._y, self._z)

    def asPoint(self):
        return Point3D(self._x, self._y, self._z)

    def dotProduct(self, other):
        return self._x * other._x + self._y * other._y + self._z * other._z

    def crossProduct(self, other):
        return Vector3D(*_cross(self._xyz(), other._xyz()))

    def angleTo(self, other):
        lengths = math.hypot(*self._xyz()) * math.hypot(*other._xyz())
        if lengths < _EPS:
            return 0.0
        cosine = max(-1.0, min(1.0, self.dotProduct(other) / lengths))
        return math.acos(cosine)

    def add(self, other):
        self._x += other._x
        self._y += other._y
        self._z += other._z
        return True

    def subtract(self, other):
        self._x -= other._x
        self._y -= other._y
        self._z -= other._z
        return True

    def normalize(self):
        length = math.hypot(self._x, self._y, self._z)
        if length < _EPS:
            return False
        self._x, self._y, self._z = self._x / length, self._y / length, self._z / length
        return True

    def scaleBy(self, scale):
        self._x *= scale
        self._y *= scale
        self._z *= scale
        return True

    def transformBy(self, matrix):
        """Rotates (and scales) by the matrix; a direction ignores translation."""
        self._x, self._y, self._z = matrix._apply_vector(self._xyz())
        return True


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _unit(a):
    length = math.hypot(*a)
    return (a[0] / length, a[1] / length, a[2] / length)


def _radial(origin, axis, p):
    """The unit direction from the axis (through ``origin``, unit ``axis``) out to p."""
    d = (p[0] - origin[0], p[1] - origin[1], p[2] - origin[2])
    h = _dot(d, axis)
    return _unit((d[0] - h * axis[0], d[1] - h * axis[1], d[2] - h * axis[2]))


_IDENTITY = (1.0, 0.0, 0.0, 0.0,
             0.0, 1.0, 0.0, 0.0,
             0.0, 0.0, 1.0, 0.0,
             0.0, 0.0, 0.0, 1.0)


@host_class
class Matrix3D:
    """A 4x4 affine matrix, row-major; it maps a point p to M·p, so its
    columns are the x, y, z axes and the origin of the system it describes."""

    def __init__(self, cells=_IDENTITY):
        self._m = [float(c) for c in cells]

    @staticmethod
    def create():
        return static_call(Matrix3D, "create", Matrix3D)

    def __repr__(self):
        rows = [self._m[i:i + 4] for i in range(0, 16, 4)]
        return f"Matrix3D({rows!r})"

    def _apply_point(self, p):
        m = self._m
        return (m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3],
                m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7],
                m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11])

    def _apply_vector(self, v):
        m = self._m
        return (m[0] * v[0] + m[1] * v[1] + m[2] * v[2],
                m[4] * v[0] + m[5] * v[1] + m[6] * v[2],
                m[8] * v[0] + m[9] * v[1] + m[10] * v[2])

    def copy(self):
        return Matrix3D(self._m)

    def asArray(self):
        return tuple(self._m)

    def getCell(self, row, column):
        return self._m[row * 4 + column]

    def setCell(self, row, column, value):
        self._m[row * 4 + column] = float(value)
        return True

    def isEqualTo(self, other):
        return self._m == other._m

    @property
    def translation(self):
        return Vector3D(self._m[3], self._m[7], self._m[11])

    @translation.setter
    def translation(self, vector):
        self._m[3], self._m[7], self._m[11] = vector._xyz()

    def setToIdentity(self):
        self._m = list(_IDENTITY)
        return True

    def setWithCoordinateSystem(self, origin, xAxis, yAxis, zAxis):
        """Sets the matrix that maps that system's coordinates to the parent frame."""
        o, x, y, z = origin._xyz(), xAxis._xyz(), yAxis._xyz(), zAxis._xyz()
        self._m = [x[0], y[0], z[0], o[0],
                   x[1], y[1], z[1], o[1],
                   x[2], y[2], z[2], o[2],
                   0.0, 0.0, 0.0, 1.0]
        return True

    def getAsCoordinateSystem(self):
        """The origin and the three axes: exactly four values."""
        m = self._m
        return (Point3D(m[3], m[7], m[11]),
                Vector3D(m[0], m[4], m[8]),
                Vector3D(m[1], m[5], m[9]),
                Vector3D(m[2], m[6], m[10]))

    def transformBy(self, matrix):
        """Follows this transform by ``matrix``: self becomes matrix·self."""
        a, b = matrix._m, self._m
        self._m = [sum(a[r * 4 + k] * b[k * 4 + c] for k in range(4))
                   for r in range(4) for c in range(4)]
        return True

    def invert(self):
        """General affine inverse; False, and unchanged, when singular."""
        m = self._m
        a, b, c = m[0], m[1], m[2]
        d, e, f = m[4], m[5], m[6]
        g, h, i = m[8], m[9], m[10]
        det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
        if abs(det) < _EPS:
            return False
        inv = [(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
               (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
               (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det]
        t = (m[3], m[7], m[11])
        tx = -(inv[0] * t[0] + inv[1] * t[1] + inv[2] * t[2])
        ty = -(inv[3] * t[0] + inv[4] * t[1] + inv[5] * t[2])
        tz = -(inv[6] * t[0] + inv[7] * t[1] + inv[8] * t[2])
        self._m = [inv[0], inv[1], inv[2], tx,
                   inv[3], inv[4], inv[5], ty,
                   inv[6], inv[7], inv[8], tz,
                   0.0, 0.0, 0.0, 1.0]
        return True


def _point(matrix, point):
    return Point3D(*matrix._apply_point(point._xyz()))


def _vector(matrix, vector):
    return Vector3D(*matrix._apply_vector(vector._xyz()))


# -- curves ---------------------------------------------------------------------

@host_class
class Curve3D:
    _curve_type = None

    curveType = stored("_curve_type")


@host_class
class Line3D(Curve3D):
    _curve_type = Curve3DTypes.Line3DCurveType

    def __init__(self, startPoint, endPoint):
        self._start, self._end = startPoint, endPoint

    @staticmethod
    def create(startPoint, endPoint):
        return static_call(Line3D, "create", Line3D, startPoint.copy(), endPoint.copy())

    cast = cast_method
    startPoint = stored("_start")
    endPoint = stored("_end")

    def _transformed(self, m):
        return Line3D(_point(m, self._start), _point(m, self._end))


@host_class
class Circle3D(Curve3D):
    """A full circle."""
    _curve_type = Curve3DTypes.Circle3DCurveType

    def __init__(self, center, normal, radius):
        self._center, self._normal, self._radius = center, normal, float(radius)

    @staticmethod
    def createByCenter(center, normal, radius):
        return static_call(Circle3D, "createByCenter", Circle3D, center.copy(), normal.copy(), radius)

    cast = cast_method
    center = stored("_center")
    normal = stored("_normal")
    radius = stored("_radius")

    def _transformed(self, m):
        return Circle3D(_point(m, self._center), _vector(m, self._normal), self._radius)


@host_class
class Arc3D(Curve3D):
    """Part of a circle: never a ``Circle3D``, even when it spans 2π."""
    _curve_type = Curve3DTypes.Arc3DCurveType

    def __init__(self, center, normal, referenceVector, radius, startAngle, endAngle):
        self._center, self._normal, self._reference = center, normal, referenceVector
        self._radius, self._start, self._end = float(radius), float(startAngle), float(endAngle)

    @staticmethod
    def createByCenter(center, normal, referenceVector, radius, startAngle, endAngle):
        return static_call(Arc3D, "createByCenter", Arc3D, center.copy(), normal.copy(),
                           referenceVector.copy(), radius, startAngle, endAngle)

    cast = cast_method
    center = stored("_center")
    normal = stored("_normal")
    referenceVector = stored("_reference")
    radius = stored("_radius")
    startAngle = stored("_start")
    endAngle = stored("_end")

    def _transformed(self, m):
        return Arc3D(_point(m, self._center), _vector(m, self._normal), _vector(m, self._reference),
                     self._radius, self._start, self._end)


# -- surfaces -------------------------------------------------------------------

@host_class
class Surface:
    _surface_type = None

    surfaceType = stored("_surface_type")

    def _normal_at(self, p):
        """The surface's own normal at p (before any face orientation)."""
        raise NotImplementedError


@host_class
class Plane(Surface):
    _surface_type = SurfaceTypes.PlaneSurfaceType

    def __init__(self, origin, normal):
        self._origin, self._normal_vector = origin, normal
        self._n = _unit(normal._xyz())

    @staticmethod
    def create(origin, normal):
        return static_call(Plane, "create", Plane, origin.copy(), normal.copy())

    cast = cast_method
    origin = stored("_origin")
    normal = stored("_normal_vector")

    def _transformed(self, m):
        return Plane(_point(m, self._origin), _vector(m, self._normal_vector))

    def _normal_at(self, p):
        return self._n


@host_class
class Cylinder(Surface):
    _surface_type = SurfaceTypes.CylinderSurfaceType

    def __init__(self, origin, axis, radius):
        self._origin, self._axis, self._radius = origin, axis, float(radius)
        self._o, self._a = origin._xyz(), _unit(axis._xyz())

    @staticmethod
    def create(origin, axis, radius):
        return static_call(Cylinder, "create", Cylinder, origin.copy(), axis.copy(), radius)

    cast = cast_method
    origin = stored("_origin")
    axis = stored("_axis")
    radius = stored("_radius")

    def _transformed(self, m):
        return Cylinder(_point(m, self._origin), _vector(m, self._axis), self._radius)

    def _normal_at(self, p):
        """Away from the axis."""
        return _radial(self._o, self._a, p)


@host_class
class Cone(Surface):
    """A cone with ``radius`` at ``origin``, narrowing along ``axis`` at
    ``halfAngle`` (radians) towards its apex."""
    _surface_type = SurfaceTypes.ConeSurfaceType

    def __init__(self, origin, axis, radius, halfAngle):
        self._origin, self._axis = origin, axis
        self._radius, self._half_angle = float(radius), float(halfAngle)
        self._o, self._a = origin._xyz(), _unit(axis._xyz())

    @staticmethod
    def create(origin, axis, radius, halfAngle):
        return static_call(Cone, "create", Cone, origin.copy(), axis.copy(), radius, halfAngle)

    cast = cast_method
    origin = stored("_origin")
    axis = stored("_axis")
    radius = stored("_radius")
    halfAngle = stored("_half_angle")

    def _transformed(self, m):
        return Cone(_point(m, self._origin), _vector(m, self._axis), self._radius, self._half_angle)

    def _apex(self):
        height = self._radius / math.tan(self._half_angle)
        return tuple(self._o[k] + height * self._a[k] for k in range(3))

    def _normal_at(self, p):
        """Away from the axis, tilted towards the apex (the outward normal of a
        solid cone)."""
        radial = _radial(self._o, self._a, p)
        c, s = math.cos(self._half_angle), math.sin(self._half_angle)
        return tuple(c * radial[k] + s * self._a[k] for k in range(3))


@host_class
class SurfaceEvaluator:
    """Normals of one face: the surface's own normal times the face's sense
    (-1 for a face whose material lies on the normal's side), or a fixed
    normal a test gave the face."""

    def __init__(self, surface, sense=1.0, fixed_normal=None):
        self._surface, self._sense, self._fixed = surface, sense, fixed_normal

    def _normal(self, p):
        if self._fixed is not None:
            return self._fixed
        n = self._surface._normal_at(p)
        return (self._sense * n[0], self._sense * n[1], self._sense * n[2])

    def getNormalAtPoint(self, point):
        return True, Vector3D(*self._normal(point._xyz()))
