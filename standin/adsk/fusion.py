"""Stand-in ``adsk.fusion``: components, occurrences, bodies, faces, edges and
the ray search.

A body's faces and edges hold their data once (geometry, orientation, ray
shape, neighbours); the host objects are views of that data, either native
(no assembly context) or proxies seen through an occurrence. A proxy shows
its geometry, points and normals in the assembly frame (the native ones
carried by the occurrence's transform) and an ``entityToken`` of its own
context. Two views of one entity in one context are equal.
"""

import enum
import itertools

from ._app import LOG
from ._geometry import SurfaceEvaluator, Point3D, Matrix3D
from ._host import HostCollection, HostError, cast_method, host_class, identity, stored
from ._rays import FaceIndex

__all__ = [
    "BRepEntityTypes", "Component", "Occurrence", "BRepBody", "BRepFace", "BRepEdge",
]

_serial = itertools.count(1)


class BRepEntityTypes(enum.IntEnum):
    BRepBodyEntityType = 0
    BRepFaceEntityType = 1
    BRepEdgeEntityType = 2
    BRepVertexEntityType = 3


# -- data behind the views ------------------------------------------------------

class _FaceData:
    def __init__(self, body, surface, shape, sense, point):
        self.body = body
        self.surface, self.shape, self.sense = surface, shape, sense
        self.fixed_normal = None
        self.point = point          # a tuple, or None to take one from the shape
        self.edges = []
        self.token = f"face-{next(_serial)}"
        self.native = BRepFace(self, None)

    def point_tuple(self):
        if self.point is None:
            self.point = self.shape.point_on()
        return self.point


class _EdgeData:
    def __init__(self, body, curve, point):
        self.body = body
        self.curve, self.point = curve, point
        self.faces = []
        self.token = f"edge-{next(_serial)}"
        self.native = BRepEdge(self, None)


class _BodyData:
    def __init__(self, component, name):
        self.component, self.name = component, name
        self.faces, self.edges = [], []
        self.token = f"body-{next(_serial)}"
        self.native = BRepBody(self, None)

    # -- building (for the test builders) --
    def add_face(self, surface, shape, sense=1.0, point=None):
        """``sense`` is -1 when the solid lies on the surface normal's side."""
        face = _FaceData(self, surface, shape, sense, point)
        self.faces.append(face)
        self.component._changed()
        return face

    def add_edge(self, curve, point, faces):
        """An edge bordering ``faces``, appended to each face's edges."""
        edge = _EdgeData(self, curve, point)
        edge.faces = list(faces)
        for face in dict.fromkeys(faces):
            face.edges.append(edge)
        self.edges.append(edge)
        return edge


def _view(cls, data, context):
    """The view of ``data`` in ``context``: one object per context."""
    if context is None:
        return data.native
    return context._views.setdefault(id(data), cls(data, context))


class _BreakingBodies(HostCollection):
    """An occurrence's bodies whose listing fails on reaching position ``at``."""

    def __init__(self, items, at):
        super().__init__(items)
        self._at = at

    def _fail(self):
        raise HostError(f"listing the bodies failed at position {self._at}")

    def item(self, index):
        if index == self._at:
            self._fail()
        return super().item(index)

    def __getitem__(self, index):
        if index == self._at:
            self._fail()
        return super().__getitem__(index)

    def __iter__(self):
        for index, body in enumerate(list(self._items)):
            if index == self._at:
                self._fail()
            yield body


def _token(data, context):
    return data.token if context is None else f"{data.token}@{context._token}"


class _View:
    """What the views of bodies, faces and edges share."""

    def __init__(self, data, context):
        self._d, self._ctx = data, context

    def __repr__(self):
        return f"{type(self).__name__}({_token(self._d, self._ctx)})"

    # Two views of one entity in one context are equal, as the host's are.
    def __eq__(self, other):
        return (type(other) is type(self) and other._d is self._d
                and (other._ctx is None) == (self._ctx is None)
                and (self._ctx is None or identity(other._ctx) == identity(self._ctx)))

    def __hash__(self):
        return hash((id(self._d), 0 if self._ctx is None else identity(self._ctx)))

    cast = cast_method
    assemblyContext = stored("_ctx")

    @property
    def entityToken(self):
        return _token(self._d, self._ctx)


def _seen(view, geometry):
    """``geometry`` as the view shows it: the stored object for a native
    view, for a proxy its copy in the assembly frame (one per context)."""
    context = view._ctx
    if context is None:
        return geometry
    key = ("geometry", id(geometry))
    seen = context._views.get(key)
    if seen is None:
        seen = context._views[key] = geometry._transformed(context._transform)
    return seen


def _seen_point(view, point):
    context = view._ctx
    return Point3D(*(point if context is None else context._transform._apply_point(point)))


# Getters that only some views have.
def _native_object(view):
    return None if view._ctx is None else view._d.native


def _edge_views(view):
    return HostCollection(_view(BRepEdge, e, view._ctx) for e in view._d.edges)


def _body_view(view):
    return _view(BRepBody, view._d.body, view._ctx)


# -- host classes ---------------------------------------------------------------

@host_class
class Component:
    def __init__(self, name="Component"):
        self._name = name
        self._bodies = []
        self._index = None

    def __repr__(self):
        return f"Component({self._name!r})"

    name = stored("_name")

    @property
    def bRepBodies(self):
        return HostCollection(b.native for b in self._bodies)

    def findBRepUsingRay(self, *args):
        """Faces (or bodies) of this component's own bodies that the half-line
        from ``origin`` along ``direction`` meets, nearest first, in this
        component's coordinates. Occurrences placed in the component are
        not searched. Arguments after the entity type are accepted and have
        no effect."""
        origin, direction, entity_type = args[0], args[1], args[2]
        p, d = origin._xyz(), direction._xyz()
        LOG.add("ray", component=self, origin=p, direction=d,
                entity_type=entity_type, argument_count=len(args))
        if self._index is None:
            self._index = FaceIndex((f, f.shape) for b in self._bodies for f in b.faces)
        faces = self._index.cast(p, d)
        if entity_type == BRepEntityTypes.BRepFaceEntityType:
            return HostCollection(f.native for f in faces)
        if entity_type == BRepEntityTypes.BRepBodyEntityType:
            bodies = []
            for f in faces:
                if f.body.native not in bodies:
                    bodies.append(f.body.native)
            return HostCollection(bodies)
        return HostCollection()

    # -- building (for the test builders) --
    def _new_body(self, name):
        body = _BodyData(self, name)
        self._bodies.append(body)
        self._index = None
        return body

    def _changed(self):
        self._index = None


@host_class
class Occurrence:
    """An instance of a component; ``transform`` maps the component's
    coordinates into the model frame."""

    def __init__(self, component, transform=None, name=None, parent=None):
        self._component = component
        self._transform = transform if transform is not None else Matrix3D()
        self._name = name or f"{component._name}:1"
        self._parent = parent
        self._children = []
        self._token = f"occ-{next(_serial)}"
        self._views = {}
        self._bodies_fail_at = None

    def __repr__(self):
        return f"Occurrence({self._name!r})"

    cast = cast_method

    name = stored("_name")
    component = stored("_component")
    transform = stored("_transform")
    assemblyContext = stored("_parent")

    @property
    def childOccurrences(self):
        return HostCollection(self._children)

    @property
    def bRepBodies(self):
        bodies = [_view(BRepBody, b, self) for b in self._component._bodies]
        if self._bodies_fail_at is not None:
            return _BreakingBodies(bodies, self._bodies_fail_at)
        return HostCollection(bodies)

    entityToken = stored("_token")


@host_class
class BRepBody(_View):
    def __repr__(self):
        where = f" in {self._ctx._name}" if self._ctx else ""
        return f"BRepBody({self._d.name!r}{where})"

    @property
    def name(self):
        return self._d.name

    @property
    def faces(self):
        return HostCollection(_view(BRepFace, f, self._ctx) for f in self._d.faces)

    edges = property(_edge_views)

    @property
    def parentComponent(self):
        return self._d.component

    nativeObject = property(_native_object)

    def createForAssemblyContext(self, occurrence):
        return _view(BRepBody, self._d, occurrence)


@host_class
class BRepFace(_View):
    @property
    def geometry(self):
        return _seen(self, self._d.surface)

    @property
    def pointOnFace(self):
        return _seen_point(self, self._d.point_tuple())

    @property
    def evaluator(self):
        fixed = self._d.fixed_normal
        if fixed is not None and self._ctx is not None:
            fixed = self._ctx._transform._apply_vector(fixed)
        return SurfaceEvaluator(_seen(self, self._d.surface), self._d.sense, fixed)

    edges = property(_edge_views)
    body = property(_body_view)
    nativeObject = property(_native_object)


@host_class
class BRepEdge(_View):
    @property
    def geometry(self):
        return _seen(self, self._d.curve)

    @property
    def faces(self):
        return HostCollection(BRepFace(f, self._ctx) for f in self._d.faces)

    @property
    def pointOnEdge(self):
        return _seen_point(self, self._d.point)

    body = property(_body_view)
