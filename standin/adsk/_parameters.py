"""CAM parameters: a name, a kind (``_parameter_kinds``), an expression
evaluated against the kind, and the value behind it."""

from . import _parameter_kinds as kinds
from . import _units
from ._app import LOG, NUMBER, require
from ._host import HostCollection, HostError, host_class, stored


def _length_unit(cam):
    """The unit of a bare number in a length parameter: the document's."""
    units = cam._unitsManager if cam is not None else None
    text = units._units if units is not None else "mm"
    try:
        return text if _units.unit_of(text).dimension == _units.LENGTH else "mm"
    except _units.ExpressionError:
        return "mm"


def _numeric_unit(kind, cam):
    if kind.unit == "length":
        return _length_unit(cam)
    if kind.unit == "length/min":
        return _length_unit(cam) + "/min"
    return kind.unit


def _quoted(text):
    return text[1:-1] if len(text) >= 2 and text[0] == text[-1] == "'" and "'" not in text[1:-1] else None


@host_class
class ParameterValue:
    """The value behind a parameter's expression, in database units."""

    def __init__(self, parameter, value=None):
        self._parameter = parameter
        self._value = value

    @property
    def value(self):
        return self._value

    @value.setter
    def value(self, value):
        parameter = self._parameter
        parameter._expression, self._value = parameter._from_value(value), value
        parameter._written(value=value)


@host_class
class CAMParameter:
    """A named parameter of a kind (see _parameter_kinds). Its expression is
    evaluated against the kind; a text that does not fit is refused. Every
    write goes to the owner's ``parameter_writes`` and the global log."""

    def __init__(self, owner, cam, name, kind, expression=None):
        self._owner = owner
        self._cam = cam
        self._name = name
        self._kind = kind
        self._expression = ""
        self._value = ParameterValue(self)
        if expression is not None:
            self._value._value = self._evaluate(expression)
            self._expression = expression

    name = stored("_name")

    @property
    def expression(self):
        return self._expression

    @expression.setter
    def expression(self, text):
        require(text, str, f"CAMParameter.expression of {self._name}")
        self._value._value = self._evaluate(text)
        self._expression = text
        self._written(expression=text)

    value = stored("_value")

    def _refuse(self, text):
        raise HostError(f"the expression '{text}' is not valid for the {self._kind.name} parameter {self._name}")

    def _evaluate(self, text):
        kind = self._kind
        if kind is kinds.FACES:
            raise HostError(f"the parameter {self._name} takes its faces through value.value")
        if kind is kinds.BOOLEAN:
            if text not in ("true", "false"):
                self._refuse(text)
            return text == "true"
        if kind is kinds.TEXT or kind.choices:
            name = _quoted(text.strip())
            if name is None or (kind.choices and name not in kind.choices):
                self._refuse(text)
            return name
        try:
            return _units.evaluate(text, _numeric_unit(kind, self._cam))
        except _units.ExpressionError:
            self._refuse(text)

    def _from_value(self, value):
        """The expression that shows ``value``; refuses a value of another kind."""
        kind = self._kind
        if kind is kinds.FACES:
            from .fusion import BRepFace

            if not isinstance(value, (list, tuple)) or not all(isinstance(f, BRepFace) for f in value):
                raise TypeError(f"the parameter {self._name} takes a list of B-Rep faces")
            return self._expression
        if kind is kinds.BOOLEAN:
            return "true" if require(value, bool, f"value of {self._name}") else "false"
        if kind is kinds.TEXT or kind.choices:
            self._evaluate(f"'{require(value, str, f'value of {self._name}')}'")
            return f"'{value}'"
        if isinstance(value, bool):
            raise TypeError(f"value of {self._name}: expected a number, got bool")
        require(value, NUMBER, f"value of {self._name}")
        return _units.expression_text(float(value), _numeric_unit(kind, self._cam))

    def _written(self, **what):
        if self._owner is None:
            return
        self._owner.parameter_writes.append((self._name,) + tuple(what.values()))
        LOG.add("parameter", owner=self._owner, name=self._name, **what)


class _ByName(HostCollection):
    """A collection whose items carry a ``name`` (a mixin: ``itemByName``
    counts as "Setups.itemByName", "CAMParameters.itemByName" ...)."""

    def itemByName(self, name):
        return self._find(name)

    def _find(self, name):
        for item in self._items:
            if item._name == name:
                return item
        return None


@host_class
class CAMParameters(_ByName):
    pass


