"""B-Rep test parts: plates with holes, bosses, bridges, fixtures, frames.

All lengths in cm. A plate is an axis-aligned box; its faces and edges are
built the way a solid modeller leaves them: every hole wall is a concave
cylinder (normal towards its axis) with a circle edge at each end, shared
with the face beyond it (the plate's top or bottom face, an annular step, a
flat or conical bottom, or the next wall of the same diameter). The builders
use the stand-in's private constructors, so building a part adds nothing to
the host call counts.
"""

import math
from dataclasses import dataclass, field

from adsk._geometry import (Arc3D, Circle3D, Cone, Cylinder, Line3D, Matrix3D, Plane,
                            Point3D, Vector3D)
from adsk._rays import ConePatch, CylinderPatch, PlanarRegion, perpendicular_basis, unit
from adsk.fusion import Component, Occurrence

# A drill point of 118 degrees.
DRILL_POINT_HALF_ANGLE = math.radians(59.0)


@dataclass
class Hole:
    """The faces of one hole, as host views (native, no assembly context)."""
    walls: list                       # from the mouth inwards
    steps: list = field(default_factory=list)  # annular faces between walls
    bottom: object = None             # the flat or conical bottom of a blind hole
    mouth: tuple = (0.0, 0.0, 0.0)    # centre of the mouth circle
    axis: tuple = (0.0, 0.0, 1.0)     # unit, pointing out of the hole


@dataclass
class Boss:
    wall: object
    cap: object


# -- frames ---------------------------------------------------------------------

def frame(origin=(0.0, 0.0, 0.0), x_axis=(1.0, 0.0, 0.0), y_axis=(0.0, 1.0, 0.0), z_axis=None):
    """The Matrix3D that maps coordinates of the given system into its parent
    frame (``z_axis`` defaults to x × y)."""
    x, y = tuple(map(float, x_axis)), tuple(map(float, y_axis))
    z = tuple(map(float, z_axis)) if z_axis is not None else _cross(x, y)
    o = tuple(map(float, origin))
    return Matrix3D((x[0], y[0], z[0], o[0],
                     x[1], y[1], z[1], o[1],
                     x[2], y[2], z[2], o[2],
                     0.0, 0.0, 0.0, 1.0))


def rotated_frame(origin=(0.0, 0.0, 0.0), rotate_z_deg=0.0, tilt_x_deg=0.0):
    """A frame turned about z by ``rotate_z_deg``, then tilted about the model
    x axis by ``tilt_x_deg``, placed at ``origin``: a work coordinate system
    rotated and offset from the model frame, or an occurrence transform."""
    def turn(v):
        c, s = math.cos(math.radians(rotate_z_deg)), math.sin(math.radians(rotate_z_deg))
        v = (c * v[0] - s * v[1], s * v[0] + c * v[1], v[2])
        c, s = math.cos(math.radians(tilt_x_deg)), math.sin(math.radians(tilt_x_deg))
        return (v[0], c * v[1] - s * v[2], s * v[1] + c * v[2])
    return frame(origin, turn((1.0, 0.0, 0.0)), turn((0.0, 1.0, 0.0)), turn((0.0, 0.0, 1.0)))


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _along(p, d, h):
    return (p[0] + h * d[0], p[1] + h * d[1], p[2] + h * d[2])


# -- bodies ---------------------------------------------------------------------

def make_component(name="Component"):
    return Component(name)


class _Box:
    """What the hole builders need to know of a box body."""

    def __init__(self, lo, hi, top, bottom):
        self.lo, self.hi, self.top, self.bottom = lo, hi, top, bottom


def make_box(lo, hi, component=None, name="Box"):
    """An axis-aligned box from corner ``lo`` to corner ``hi``, in
    ``component`` (a new one when none is given). Its six faces are planar
    with outward normals, each bordered by four line edges."""
    component = component or Component(name)
    lo, hi = tuple(map(float, lo)), tuple(map(float, hi))
    data = component._new_body(name)
    corner = {}
    for i in (0, 1):
        for j in (0, 1):
            for k in (0, 1):
                corner[i, j, k] = (hi[0] if i else lo[0], hi[1] if j else lo[1], hi[2] if k else lo[2])
    sides = {}
    # Each side: the outward normal and its four corners, counter-clockwise seen from outside.
    for name_, normal, keys in (
            ("top", (0, 0, 1), [(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]),
            ("bottom", (0, 0, -1), [(0, 0, 0), (0, 1, 0), (1, 1, 0), (1, 0, 0)]),
            ("front", (0, -1, 0), [(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)]),
            ("back", (0, 1, 0), [(0, 1, 0), (0, 1, 1), (1, 1, 1), (1, 1, 0)]),
            ("left", (-1, 0, 0), [(0, 0, 0), (0, 0, 1), (0, 1, 1), (0, 1, 0)]),
            ("right", (1, 0, 0), [(1, 0, 0), (1, 1, 0), (1, 1, 1), (1, 0, 1)])):
        points = [corner[key] for key in keys]
        normal = tuple(map(float, normal))
        sides[name_] = (data.add_face(Plane(Point3D(*points[0]), Vector3D(*normal)),
                                      PlanarRegion(points[0], normal, outline=points)), keys)
    lines = {}
    for face, keys in sides.values():
        for a, b in zip(keys, keys[1:] + keys[:1]):
            lines.setdefault(frozenset((a, b)), (a, b, []))[2].append(face)
    for a, b, faces in lines.values():
        pa, pb = corner[a], corner[b]
        middle = tuple((pa[k] + pb[k]) / 2 for k in range(3))
        data.add_edge(Line3D(Point3D(*pa), Point3D(*pb)), middle, faces)
    data.box = _Box(lo, hi, sides["top"][0], sides["bottom"][0])
    return data.native


def make_plate(size=(10.0, 10.0), thickness=1.0, top_z=0.0, corner=(0.0, 0.0), component=None,
               name="Plate"):
    """A plate whose top face lies at ``top_z`` (normal +z), ``size`` (x, y)
    from ``corner`` (x, y)."""
    x0, y0 = corner
    return make_box((x0, y0, top_z - thickness), (x0 + size[0], y0 + size[1], top_z),
                    component, name)


def make_stacked_plates(thicknesses=(1.0, 1.0), size=(10.0, 10.0), top_z=0.0, component=None):
    """Plates lying on each other, one body each, in one component; the
    first is on top."""
    component = component or Component("Stack")
    plates = []
    for n, thickness in enumerate(thicknesses, 1):
        plates.append(make_plate(size, thickness, top_z, component=component, name=f"Plate{n}"))
        top_z -= thickness
    return plates


def add_bridge(component, x, y, z_bottom, span=(2.0, 2.0), thickness=0.5, name="Bridge"):
    """A box body over (x, y) whose underside lies at ``z_bottom``: an overhang
    that blocks the entry of a hole below it."""
    return make_box((x - span[0] / 2, y - span[1] / 2, z_bottom),
                    (x + span[0] / 2, y + span[1] / 2, z_bottom + thickness), component, name)


# -- holes ----------------------------------------------------------------------

def add_hole(body, x, y, stack, through=False, bottom="flat", axis=(0.0, 0.0, 1.0),
             from_bottom=False, rims="circle", seam=False, bottom_edge_first=False):
    """Cut a hole into a box body (from ``make_box``/``make_plate``).

    ``stack``: (diameter, depth) per segment from the mouth inwards; depths
    run along the axis. Consecutive equal diameters give a wall split into
    two faces; a wider segment below a narrower one gives an undercut (its
    step face looks inwards, away from the mouth).
    ``through``: the last segment runs out through the opposite face; its
    depth may be None.
    ``bottom``: "flat" or "cone" (a 118° drill point) for a blind hole.
    ``axis``: the direction out of the hole (tilted holes); the mouth lies at
    (x, y) on the top face, and its opening there is taken as a circle.
    ``from_bottom``: the mouth lies on the bottom face and the hole opens
    downward (``axis`` is then ignored: the hole runs along +z).
    ``rims``: "circle" for circle edges; "arcs" (two half arcs) or "lines"
    (four chords) in place of the circle at each end of a wall. ``seam``: put a line edge first on each
    wall. ``bottom_edge_first``: list each wall's inner-end edge before its
    mouth-side edge.
    """
    data = body._d
    box = data.box
    if from_bottom:
        entry, exit_, a = box.bottom, box.top, (0.0, 0.0, -1.0)
        mouth = (float(x), float(y), box.lo[2])
    else:
        entry, exit_, a = box.top, box.bottom, unit(tuple(map(float, axis)))
        mouth = (float(x), float(y), box.hi[2])
    inward = (-a[0], -a[1], -a[2])
    thickness = box.hi[2] - box.lo[2]
    through_length = thickness / abs(a[2])

    levels = [0.0]
    for n, (_, depth) in enumerate(stack):
        if depth is None:
            if not (through and n == len(stack) - 1):
                raise ValueError("only the last segment of a through hole may leave its depth open")
            depth = through_length - levels[-1]
        levels.append(levels[-1] + float(depth))
    if through and abs(levels[-1] - through_length) > 1e-9:
        raise ValueError(f"a through hole is {through_length} cm long, the stack {levels[-1]} cm")
    if not through and levels[-1] >= through_length - 1e-9:
        raise ValueError("a blind hole must end inside the body")

    u, _ = perpendicular_basis(a)
    radii = [float(d) / 2 for d, _ in stack]
    walls = []
    for r, h0, h1 in zip(radii, levels, levels[1:]):
        middle = _along(mouth, inward, (h0 + h1) / 2)
        walls.append(data.add_face(
            Cylinder(Point3D(*middle), Vector3D(*a), r),
            CylinderPatch(mouth, inward, r, h0, h1), sense=-1.0,
            point=_along(middle, u, r)))

    v = perpendicular_basis(a)[1]

    def on_rim(center, r, angle):
        return tuple(center[k] + r * (math.cos(angle) * u[k] + math.sin(angle) * v[k]) for k in range(3))

    def rim(h, r, faces):
        center = _along(mouth, inward, h)
        if rims == "arcs":
            for start in (0.0, math.pi):
                data.add_edge(Arc3D(Point3D(*center), Vector3D(*a), Vector3D(*u), r, start, start + math.pi),
                              on_rim(center, r, start + math.pi / 2), faces)
        elif rims == "lines":
            corners = [on_rim(center, r, n * math.pi / 2) for n in range(4)]
            for p, q in zip(corners, corners[1:] + corners[:1]):
                data.add_edge(Line3D(Point3D(*p), Point3D(*q)),
                              tuple((p[k] + q[k]) / 2 for k in range(3)), faces)
        elif rims == "circle":
            data.add_edge(Circle3D(Point3D(*center), Vector3D(*a), r), _along(center, u, r), faces)
        else:
            raise ValueError(f"unknown rims {rims!r}")

    if seam:
        for wall, r, h0, h1 in zip(walls, radii, levels, levels[1:]):
            top, end = _along(_along(mouth, inward, h0), u, r), _along(_along(mouth, inward, h1), u, r)
            data.add_edge(Line3D(Point3D(*top), Point3D(*end)), _along(top, inward, (h1 - h0) / 2),
                          [wall, wall])

    entry.shape.add_opening(mouth, radii[0])
    rim(0.0, radii[0], [walls[0], entry])
    steps = []
    for n in range(1, len(walls)):
        upper, lower, h = radii[n - 1], radii[n], levels[n]
        if upper == lower:
            rim(h, upper, [walls[n - 1], walls[n]])
            continue
        center = _along(mouth, inward, h)
        ring = PlanarRegion(center, a, outer_radius=max(upper, lower))
        ring.add_opening(center, min(upper, lower))
        # A narrowing step has the solid under it (normal out of the hole);
        # an undercut's step has the solid over it.
        step = data.add_face(Plane(Point3D(*center), Vector3D(*a)), ring,
                             sense=1.0 if lower < upper else -1.0,
                             point=_along(center, u, (upper + lower) / 2))
        steps.append(step)
        for r, wall in sorted(((upper, walls[n - 1]), (lower, walls[n])), key=lambda e: -e[0]):
            rim(h, r, [wall, step])
    end_face = None
    end_center = _along(mouth, inward, levels[-1])
    if through:
        exit_.shape.add_opening(end_center, radii[-1])
        rim(levels[-1], radii[-1], [walls[-1], exit_])
    elif bottom == "flat":
        end_face = data.add_face(Plane(Point3D(*end_center), Vector3D(*a)),
                                 PlanarRegion(end_center, a, outer_radius=radii[-1]),
                                 point=_along(end_center, u, radii[-1] / 2))
        rim(levels[-1], radii[-1], [walls[-1], end_face])
    elif bottom == "cone":
        r = radii[-1]
        height = r / math.tan(DRILL_POINT_HALF_ANGLE)
        apex = _along(end_center, inward, height)
        end_face = data.add_face(Cone(Point3D(*end_center), Vector3D(*inward), r, DRILL_POINT_HALF_ANGLE),
                                 ConePatch(apex, a, DRILL_POINT_HALF_ANGLE, 0.0, height), sense=-1.0,
                                 point=_along(_along(apex, a, height / 2), u, r / 2))
        rim(levels[-1], r, [walls[-1], end_face])
    else:
        raise ValueError(f"unknown bottom {bottom!r}")
    if bottom_edge_first:
        for wall in walls:
            wall.edges.reverse()
    return Hole([w.native for w in walls], [s.native for s in steps],
                end_face.native if end_face else None, mouth, a)


def add_counterbore(body, x, y, counterbore_diameter, counterbore_depth, diameter, depth=None,
                    **options):
    """A counterbore over a hole; through when ``depth`` is None."""
    return add_hole(body, x, y, [(counterbore_diameter, counterbore_depth), (diameter, depth)],
                    through=depth is None, **options)


def thread_hole_diameter(window_mm):
    """The diameter (cm) in the middle of a thread's modelled-hole window
    (lower, upper) given in mm."""
    lower, upper = window_mm
    return (lower + upper) / 2 / 10.0


def add_thread_hole(body, x, y, window_mm, depth=None, counterbore=None, **options):
    """A hole at a thread size; through when ``depth`` is None.
    ``counterbore``: (diameter, depth) of a counterbore above it."""
    stack = [(thread_hole_diameter(window_mm), depth)]
    if counterbore:
        stack.insert(0, tuple(counterbore))
    return add_hole(body, x, y, stack, through=depth is None, **options)


def add_boss(body, x, y, diameter, height):
    """A cylinder standing on the top face: its wall is convex (normal away
    from its axis), with a flat cap."""
    data = body._d
    top = data.box.top
    r = diameter / 2
    base = (float(x), float(y), data.box.hi[2])
    cap_center = _along(base, (0.0, 0.0, 1.0), height)
    middle = _along(base, (0.0, 0.0, 1.0), height / 2)
    wall = data.add_face(Cylinder(Point3D(*middle), Vector3D(0.0, 0.0, 1.0), r),
                         CylinderPatch(base, (0.0, 0.0, 1.0), r, 0.0, height),
                         point=(middle[0] + r, middle[1], middle[2]))
    cap = data.add_face(Plane(Point3D(*cap_center), Vector3D(0.0, 0.0, 1.0)),
                        PlanarRegion(cap_center, (0.0, 0.0, 1.0), outer_radius=r))
    top.shape.add_opening(base, r)
    for center, neighbour in ((base, top), (cap_center, cap)):
        data.add_edge(Circle3D(Point3D(*center), Vector3D(0.0, 0.0, 1.0), r),
                      (center[0] + r, center[1], center[2]), [wall, neighbour])
    return Boss(wall.native, cap.native)


def set_face_normal(face, normal):
    """Give a face one constant normal, wherever it is evaluated."""
    face._d.fixed_normal = tuple(map(float, normal))


# -- occurrences ----------------------------------------------------------------

def make_occurrence(component, transform=None, name=None):
    """An occurrence of ``component``; ``transform`` (a Matrix3D, identity by
    default) maps the component's coordinates into the model frame. Its
    ``bRepBodies`` are proxies of the component's bodies, whose geometry is
    the component's carried into the model frame by ``transform``."""
    return Occurrence(component, transform, name)


def add_child_occurrence(parent, component, transform=None, name=None):
    """A child occurrence of ``parent``. ``transform`` is the child's own
    component-to-model transform, not one relative to the parent."""
    child = Occurrence(component, transform, name, parent=parent)
    parent._children.append(child)
    return child


def break_body_listing(occurrence, at):
    """Make walking ``occurrence.bRepBodies`` raise on reaching the body at
    position ``at`` (0: at once); the bodies before it are listed. To make
    reading the collection itself fail, inject a fault on ``bRepBodies``."""
    occurrence._bodies_fail_at = at
