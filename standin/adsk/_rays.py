"""Ray/face intersection for the B-Rep stand-in, on plain float tuples.

Each face of a body carries one shape in its component's coordinates: a
planar region (outer polygon or circle, minus circular openings), a finite
cylinder patch or a finite cone patch. ``FaceIndex`` puts the shapes of a
component in a bounding-volume tree so that a ray meets only the few shapes
whose boxes it crosses, however many holes a plate has.
"""

import math

# A face the ray starts on counts as hit.
T_TOLERANCE = 1e-9
_PARALLEL = 1e-12


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(a):
    length = math.sqrt(_dot(a, a))
    return (a[0] / length, a[1] / length, a[2] / length)


def perpendicular_basis(n):
    """Two unit vectors that complete ``n`` to a right-handed frame."""
    helper = (1.0, 0.0, 0.0) if abs(n[0]) < 0.9 else (0.0, 1.0, 0.0)
    u = unit(_cross(helper, n))
    return u, _cross(n, u)


def _circle_box(center, normal, radius):
    """Bounding box of a circle (exact per axis)."""
    lo, hi = [], []
    for k in range(3):
        reach = radius * math.sqrt(max(0.0, 1.0 - normal[k] * normal[k]))
        lo.append(center[k] - reach)
        hi.append(center[k] + reach)
    return lo, hi


def _merge_boxes(boxes):
    lo = [min(b[0][k] for b in boxes) for k in range(3)]
    hi = [max(b[1][k] for b in boxes) for k in range(3)]
    return lo, hi


def _roots(a, b, c):
    """Real roots of a·t² + b·t + c = 0 (a linear equation when a is 0)."""
    if abs(a) < 1e-18:
        return [] if abs(b) < 1e-18 else [-c / b]
    disc = b * b - 4 * a * c
    if disc < 0:
        return []
    root = math.sqrt(disc)
    return [(-b - root) / (2 * a), (-b + root) / (2 * a)]


class _OpeningGrid:
    """Circular openings of a planar region bucketed on a uniform (u, v) grid."""

    def __init__(self, openings):
        largest = max(r for _, _, r in openings)
        self.cell = max(2.0 * largest, 1e-6)
        self.cells = {}
        for opening in openings:
            cu, cv, r = opening
            for i in range(math.floor((cu - r) / self.cell), math.floor((cu + r) / self.cell) + 1):
                for j in range(math.floor((cv - r) / self.cell), math.floor((cv + r) / self.cell) + 1):
                    self.cells.setdefault((i, j), []).append(opening)

    def near(self, u, v):
        return self.cells.get((math.floor(u / self.cell), math.floor(v / self.cell)), ())


class PlanarRegion:
    """A plane patch bounded by a polygon (``outline``, points in 3-D) or by a
    circle (``outer_radius`` around ``origin``), with circular openings."""

    GRID_FROM = 16  # openings; fewer are simply scanned

    def __init__(self, origin, normal, outline=None, outer_radius=None):
        self.origin, self.normal = tuple(origin), unit(normal)
        self.u, self.v = perpendicular_basis(self.normal)
        self.outer_radius = outer_radius
        self.outline = [self._uv(p) for p in outline] if outline else None
        self._outline_3d = [tuple(p) for p in outline] if outline else None
        self.openings = []
        self._grid = None

    def _uv(self, p):
        d = _sub(p, self.origin)
        return (_dot(d, self.u), _dot(d, self.v))

    def add_opening(self, center, radius):
        cu, cv = self._uv(center)
        self.openings.append((cu, cv, float(radius)))
        self._grid = None

    def box(self):
        if self._outline_3d:
            return _merge_boxes([(p, p) for p in self._outline_3d])
        return _circle_box(self.origin, self.normal, self.outer_radius)

    def contains(self, u, v):
        """Inside the outer boundary and not strictly inside an opening."""
        if self.outline is not None:
            if not _in_polygon(u, v, self.outline):
                return False
        elif u * u + v * v > self.outer_radius * self.outer_radius:
            return False
        if len(self.openings) >= self.GRID_FROM:
            if self._grid is None:
                self._grid = _OpeningGrid(self.openings)
            candidates = self._grid.near(u, v)
        else:
            candidates = self.openings
        return not any((u - cu) ** 2 + (v - cv) ** 2 < r * r for cu, cv, r in candidates)

    def hits(self, p, d):
        denom = _dot(d, self.normal)
        if abs(denom) < _PARALLEL:
            return []
        t = _dot(_sub(self.origin, p), self.normal) / denom
        if t < -T_TOLERANCE:
            return []
        q = (p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2])
        return [t] if self.contains(*self._uv(q)) else []

    def point_on(self):
        """A point of the region, away from its openings."""
        if self.outline is not None:
            us = [u for u, _ in self.outline]
            vs = [v for _, v in self.outline]
            box = (min(us), max(us), min(vs), max(vs))
        else:
            r = self.outer_radius
            box = (-r, r, -r, r)
        for steps in (2, 8, 32, 128):
            for i in range(1, steps):
                for j in range(1, steps):
                    u = box[0] + (box[1] - box[0]) * i / steps
                    v = box[2] + (box[3] - box[2]) * j / steps
                    if self.contains(u, v):
                        return self._point(u, v)
        raise ValueError("planar region has no free point")

    def _point(self, u, v):
        return tuple(self.origin[k] + u * self.u[k] + v * self.v[k] for k in range(3))


def _in_polygon(u, v, polygon):
    inside = False
    n = len(polygon)
    for k in range(n):
        (u1, v1), (u2, v2) = polygon[k], polygon[(k + 1) % n]
        if (v1 > v) != (v2 > v):
            if u < u1 + (v - v1) * (u2 - u1) / (v2 - v1):
                inside = not inside
    return inside


class CylinderPatch:
    """The cylinder of ``radius`` around the axis through ``origin`` along
    ``axis``, between axial coordinates ``h0`` and ``h1`` from ``origin``."""

    def __init__(self, origin, axis, radius, h0, h1):
        self.origin, self.axis, self.radius = tuple(origin), unit(axis), float(radius)
        self.h0, self.h1 = min(h0, h1), max(h0, h1)

    def _end(self, h):
        return tuple(self.origin[k] + h * self.axis[k] for k in range(3))

    def box(self):
        return _merge_boxes([_circle_box(self._end(h), self.axis, self.radius) for h in (self.h0, self.h1)])

    def hits(self, p, d):
        a = self.axis
        w = _sub(p, self.origin)
        wh, dh = _dot(w, a), _dot(d, a)
        w_perp = (w[0] - wh * a[0], w[1] - wh * a[1], w[2] - wh * a[2])
        d_perp = (d[0] - dh * a[0], d[1] - dh * a[1], d[2] - dh * a[2])
        qa = _dot(d_perp, d_perp)
        if qa < _PARALLEL:
            return []
        ts = _roots(qa, 2 * _dot(w_perp, d_perp), _dot(w_perp, w_perp) - self.radius ** 2)
        return [t for t in ts if t >= -T_TOLERANCE and self.h0 - 1e-12 <= wh + t * dh <= self.h1 + 1e-12]


class ConePatch:
    """The cone with its apex at ``apex`` opening along ``axis`` at
    ``half_angle``, between distances ``h0`` and ``h1`` from the apex."""

    def __init__(self, apex, axis, half_angle, h0, h1):
        self.apex, self.axis = tuple(apex), unit(axis)
        self.k = math.tan(half_angle)
        self.h0, self.h1 = min(h0, h1), max(h0, h1)

    def box(self):
        ends = [tuple(self.apex[k] + h * self.axis[k] for k in range(3)) for h in (self.h0, self.h1)]
        return _merge_boxes([_circle_box(e, self.axis, h * self.k) for e, h in zip(ends, (self.h0, self.h1))])

    def hits(self, p, d):
        a, k2 = self.axis, self.k * self.k
        w = _sub(p, self.apex)
        wh, dh = _dot(w, a), _dot(d, a)
        w_perp = (w[0] - wh * a[0], w[1] - wh * a[1], w[2] - wh * a[2])
        d_perp = (d[0] - dh * a[0], d[1] - dh * a[1], d[2] - dh * a[2])
        ts = _roots(_dot(d_perp, d_perp) - k2 * dh * dh,
                    2 * (_dot(w_perp, d_perp) - k2 * wh * dh),
                    _dot(w_perp, w_perp) - k2 * wh * wh)
        return [t for t in ts if t >= -T_TOLERANCE and self.h0 - 1e-12 <= wh + t * dh <= self.h1 + 1e-12]


# -- the index ------------------------------------------------------------------

_LEAF_SIZE = 4


class FaceIndex:
    """A bounding-volume tree over (item, shape) pairs."""

    def __init__(self, entries):
        self._nodes = []
        items = [(item, shape, shape.box()) for item, shape in entries]
        self._root = self._build(items) if items else None

    def _build(self, items):
        lo, hi = _merge_boxes([b for _, _, b in items])
        if len(items) <= _LEAF_SIZE:
            self._nodes.append((lo, hi, None, None, items))
            return len(self._nodes) - 1
        spans = [hi[k] - lo[k] for k in range(3)]
        axis = spans.index(max(spans))
        items.sort(key=lambda e: e[2][0][axis] + e[2][1][axis])
        half = len(items) // 2
        left, right = self._build(items[:half]), self._build(items[half:])
        self._nodes.append((lo, hi, left, right, None))
        return len(self._nodes) - 1

    def cast(self, p, d):
        """The items whose shape the half-line meets, nearest first."""
        if self._root is None:
            return []
        inv = tuple(1.0 / c if abs(c) > 1e-300 else math.copysign(math.inf, c or 1.0) for c in d)
        found = []
        stack = [self._root]
        while stack:
            lo, hi, left, right, items = self._nodes[stack.pop()]
            if not _crosses_box(p, inv, lo, hi):
                continue
            if items is None:
                stack.append(left)
                stack.append(right)
                continue
            for item, shape, _ in items:
                ts = shape.hits(p, d)
                if ts:
                    found.append((min(ts), item))
        found.sort(key=lambda pair: pair[0])
        return [item for _, item in found]


def _crosses_box(p, inv, lo, hi, pad=1e-9):
    t_near, t_far = -T_TOLERANCE, math.inf
    for k in range(3):
        if math.isinf(inv[k]):
            if p[k] < lo[k] - pad or p[k] > hi[k] + pad:
                return False
            continue
        t1 = (lo[k] - pad - p[k]) * inv[k]
        t2 = (hi[k] + pad - p[k]) * inv[k]
        if t1 > t2:
            t1, t2 = t2, t1
        t_near, t_far = max(t_near, t1), min(t_far, t2)
        if t_near > t_far:
            return False
    return True
