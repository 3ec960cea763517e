"""Instrumentation shared by every stand-in host object.

Each public method and property of a class decorated with ``@host_class`` is
wrapped so that a test can:

* count calls by member ("Face.geometry") and read the time spent inside the
  stand-in (``RECORDER.counts``, ``RECORDER.seconds``);
* make a member raise, or answer a chosen value (none, a false value), from
  its n-th call on and for a given number of calls, for one object or for
  every object of a class (``RECORDER.inject``); iteration, ``len``,
  indexing and truth ("__iter__", "__len__", "__getitem__", "__bool__")
  and the static ``cast`` are members too.

Nested stand-in calls are timed once, by the outermost call, so the time
inside the stand-in is never counted twice.

As the host's bindings do, every read hands the caller a fresh wrapper of
the host object: equal (``==``, same hash) to every other wrapper of it,
never identical. A wrapper shares its object's state (``__dict__``), so a
change through one is seen through all.

A base class left undecorated is a mixin: the public members a host class
takes from it count under that host class ("Workspaces.itemById"), while a
decorated base keeps its own ("OperationBase.name"). ``stored`` and
``settable`` make the plain properties over a private field.
"""

import functools
import time
from collections import Counter
from operator import attrgetter


class HostError(RuntimeError):
    """What an injected fault raises unless the test names another error."""


_RAISE = object()


class _Fault:
    def __init__(self, from_call, calls, error, value):
        self.from_call = from_call
        self.last_call = None if calls is None else from_call + calls - 1
        self.error = error
        self.value = value
        self.calls = 0

    def due(self):
        """Counts a call; true when this call is one the fault takes."""
        self.calls += 1
        return self.calls >= self.from_call and (self.last_call is None or self.calls <= self.last_call)


def identity(target):
    """What one host object's wrappers share (a class or function is itself)."""
    if isinstance(target, type):
        return id(target)
    state = getattr(target, "__dict__", None)
    return id(target) if state is None else id(state)


class Recorder:
    def __init__(self):
        self.reset()

    def reset(self):
        self.counts = Counter()
        self.seconds = 0.0
        self._depth = 0
        self._faults = {}

    # -- faults -------------------------------------------------------------
    def inject(self, target, member, *, from_call=1, calls=None, error=None, returns=_RAISE):
        """Make ``member`` of ``target`` (an object or a class) fail.

        From its ``from_call``-th call on (counted from now), for ``calls``
        calls (none: for good), it raises ``error`` (a HostError by
        default), or answers ``returns`` when given.
        """
        if returns is _RAISE and error is None:
            error = HostError(f"injected fault in {member}")
        self._faults[(identity(target), member)] = (target, _Fault(from_call, calls, error, returns))

    def clear_faults(self):
        self._faults.clear()

    def _fault_for(self, obj, member):
        if not self._faults:
            return None
        entry = self._faults.get((identity(obj), member))
        if entry is None:
            for klass in (obj if isinstance(obj, type) else type(obj)).__mro__:
                entry = self._faults.get((id(klass), member))
                if entry is not None:
                    break
        if entry is None:
            return None
        fault = entry[1]
        return fault if fault.due() else None

    # -- calls --------------------------------------------------------------
    def call(self, key, obj, member, func, args, kwargs):
        self.counts[key] += 1
        fault = self._fault_for(obj, member)
        if fault is not None:
            if fault.value is _RAISE:
                raise fault.error
            return fault.value
        if self._depth:
            return func(*args, **kwargs)
        self._depth += 1
        start = time.perf_counter()
        try:
            result = func(*args, **kwargs)
            if type(result) in _HOST_CLASSES:
                return wrapper_of(result)
            if member == "__iter__":
                return map(_wrapped, result)
            return result
        finally:
            self.seconds += time.perf_counter() - start
            self._depth -= 1

    def count(self, member):
        """Calls of ``member``, given as "Class.member"."""
        return self.counts[member]


RECORDER = Recorder()


def wrapper_of(obj):
    """A fresh wrapper of the host object ``obj``: equal, not identical."""
    wrapper = object.__new__(type(obj))
    wrapper.__dict__ = obj.__dict__
    return wrapper


def _wrapped(item):
    return wrapper_of(item) if type(item) in _HOST_CLASSES else item


def _same_object(self, other):
    return getattr(other, "__dict__", None) is self.__dict__


def _object_hash(self):
    return id(self.__dict__)


def _wrap_function(key, member, func):
    @functools.wraps(func)
    def wrapper(self, *args, **kwargs):
        return RECORDER.call(key, self, member, func, (self,) + args, kwargs)

    return wrapper


# The protocols a test can make fail like any member.
PROTOCOLS = ("__iter__", "__len__", "__getitem__", "__bool__")


def _instrumented(key, member, value):
    """``value`` wrapped for counting and faults, or none when it is not a
    method or a property."""
    if isinstance(value, _CastMethod):
        return value
    if isinstance(value, property):
        fget = _wrap_function(key, member, value.fget) if value.fget else None
        fset = _wrap_function(key + "=", member + "=", value.fset) if value.fset else None
        return _property(fget, fset, value.fdel, value.__doc__, getattr(value, "field", None))
    if isinstance(value, (staticmethod, classmethod)) or not callable(value):
        return None
    return _wrap_function(key, member, value)


_HOST_CLASSES = set()


def host_class(cls):
    """Instrument the public methods and properties defined on ``cls`` or
    taken from its mixins."""
    taken = set()
    for klass in cls.__mro__:
        if klass is object or (klass is not cls and klass in _HOST_CLASSES):
            taken.update(vars(klass))  # already instrumented, or not ours
            continue
        for member, value in list(vars(klass).items()):
            if (member.startswith("_") and member not in PROTOCOLS) or member in taken:
                continue
            taken.add(member)
            wrapped = _instrumented(f"{cls.__name__}.{member}", member, value)
            if wrapped is not None:
                setattr(cls, member, wrapped)
    if cls.__eq__ is object.__eq__:
        cls.__eq__, cls.__hash__ = _same_object, _object_hash
    _HOST_CLASSES.add(cls)
    return cls


class _CastMethod:
    """The host's static ``cast(obj)``, given to a class by ``cast =
    cast_method``: the object when it is of that class, else none. Counted
    and injected as "Class.cast" on the class it is called on."""

    def __get__(self, instance, owner):
        def cast(obj):
            return RECORDER.call(f"{owner.__name__}.cast", owner, "cast", _cast, (owner, obj), {})

        return cast


def _cast(owner, obj):
    return obj if isinstance(obj, owner) else None


cast_method = _CastMethod()


class _FieldProperty(property):
    """A property over one private field, which the test kit may change
    where the add-in cannot (``field_of``)."""

    field = None


def _property(fget, fset=None, fdel=None, doc=None, field=None):
    # Set afterwards: given as none, property() would take the getter's doc,
    # which for an attrgetter describes attrgetter.
    made = (property if field is None else _FieldProperty)(fget, fset, fdel)
    made.__doc__ = doc
    if field is not None:
        made.field = field
    return made


def field_of(obj, member):
    """The private field behind ``member`` of ``obj``, for the test kit."""
    prop = getattr(type(obj), member, None)
    field = getattr(prop, "field", None)
    if field is None:
        raise AttributeError(f"{type(obj).__name__}.{member} is not a stored host property")
    return field


def stored(field, doc=None):
    """A read-only host property answering the private ``field``."""
    return _property(attrgetter(field), doc=doc, field=field)


def settable(field, convert=None, doc=None):
    """A host property over the private ``field``; a write stores
    ``convert(value)`` when ``convert`` is given."""
    return _property(attrgetter(field), _writer(field, convert), doc=doc, field=field)


def _writer(field, convert):
    if convert is None:
        def write(self, value):
            setattr(self, field, value)
    else:
        def write(self, value):
            setattr(self, field, convert(value))
    return write


@host_class
class HostCollection:
    """A host collection: insertion order, ``count``, ``item(i)``, ``len``,
    ``[i]``, iteration, and false when empty."""

    def __init__(self, items=()):
        self._items = list(items)

    @property
    def count(self):
        return len(self._items)

    def item(self, index):
        if 0 <= index < len(self._items):
            return self._items[index]
        return None

    def __len__(self):
        return len(self._items)

    def __getitem__(self, index):
        return self._items[index]

    def __iter__(self):
        return iter(list(self._items))

    def __bool__(self):
        return bool(self._items)

    def _append(self, item):
        self._items.append(item)
        return item

    def _remove(self, item):
        self._items = [x for x in self._items if x != item]
