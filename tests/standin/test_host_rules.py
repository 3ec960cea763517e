"""What the stand-in refuses, converts and answers as the host does: one
table of cases, each a call on a freshly installed host and what it must
raise or answer."""

import pytest

import adsk.core as core
from adsk._host import HostError
from testkit import host, user


class Raises:
    """The refusal a case expects: the error class and a text in its message."""

    def __init__(self, error, match=""):
        self.error, self.match = error, match

    def __repr__(self):
        return f"Raises({self.error.__name__}, {self.match!r})"


def units(state):
    return state.app.activeProduct.unitsManager


def command_inputs(state):
    definition = state.ui.commandDefinitions.addButtonDefinition("Rules_v1", "Rules", "", "")
    return user.fire_command_created(definition).commandInputs


def value_input(state, unit_type, initial):
    """A value input of ``unit_type``; ``initial`` a number (database units)
    or a text (an expression in the unit type)."""
    start = core.ValueInput.createByString(initial) if isinstance(initial, str) else core.ValueInput.createByReal(initial)
    return command_inputs(state).addValueInput("value", "Value", unit_type, start)


def written(target, **members):
    for member, value in members.items():
        setattr(target, member, value)
    return target


CASES = [
    # Dialog answers carry the host's numbers.
    ("DialogError is -1", lambda s: core.DialogResults.DialogError, -1),
    ("DialogOK is 0", lambda s: core.DialogResults.DialogOK, 0),
    ("DialogCancel is 1", lambda s: core.DialogResults.DialogCancel, 1),
    ("DialogYes is 2", lambda s: core.DialogResults.DialogYes, 2),
    ("DialogNo is 3", lambda s: core.DialogResults.DialogNo, 3),

    # Value inputs: reals in database units, texts in the input's unit type.
    ("createByReal of a text", lambda s: core.ValueInput.createByReal("5"), Raises(TypeError)),
    ("createByReal of none", lambda s: core.ValueInput.createByReal(None), Raises(TypeError)),
    ("createByString of a number", lambda s: core.ValueInput.createByString(5), Raises(TypeError)),
    ("a real in a mm input is cm", lambda s: value_input(s, "mm", 0.5).value, 0.5),
    ("a real in a mm input shows mm", lambda s: value_input(s, "mm", 0.5).expression, "5 mm"),
    ("a real in an in input shows inches", lambda s: value_input(s, "in", 0.635).expression, "0.25 in"),
    ("a text in an in input reads as inches", lambda s: value_input(s, "in", "1").value, 2.54),
    ("a text with its own unit", lambda s: value_input(s, "in", "25.4 mm").value, 2.54),
    ("m/min is kept in cm/s", lambda s: value_input(s, "m/min", "300").value, 500.0),
    ("ft/min is kept in cm/s", lambda s: value_input(s, "ft/min", "100").value, 50.8),
    ("a real in an m/min input", lambda s: value_input(s, "m/min", 500.0).expression, "300 m/min"),
    ("a text of the wrong kind", lambda s: value_input(s, "mm", "5 s"), Raises(HostError, "not a valid expression")),
    ("a text that is no expression", lambda s: value_input(s, "mm", "five"), Raises(HostError)),
    ("an unknown unit type", lambda s: value_input(s, "furlong", 1.0), Raises(HostError, "invalid unit type")),
    ("an initial value that is no ValueInput",
     lambda s: command_inputs(s).addValueInput("value", "Value", "mm", 0.5), Raises(TypeError)),
    ("value written in database units", lambda s: written(value_input(s, "in", 0.0), value=5.08).expression, "2 in"),
    ("value written as a text", lambda s: written(value_input(s, "mm", 0.0), value="5"), Raises(TypeError)),
    ("expression written in another unit", lambda s: written(value_input(s, "mm", 0.0), expression="2 in").value, 5.08),
    ("expression written as a number", lambda s: written(value_input(s, "mm", 0.0), expression=5), Raises(TypeError)),
    ("an invalid expression has no value", lambda s: written(value_input(s, "mm", 0.0), expression="5 s").value,
     Raises(HostError)),
    ("an invalid expression is flagged", lambda s: written(value_input(s, "mm", 0.0), expression="x").isValidExpression,
     False),

    # The units manager converts between units and database units.
    ("evaluate a sum of units", lambda s: units(s).evaluateExpression("1 cm + 1 in", "mm"), 3.54),
    ("evaluate a bare number in the document unit", lambda s: units(s).evaluateExpression("5"), 0.5),
    ("evaluate a speed", lambda s: units(s).evaluateExpression("6 m/min", "m/min"), 10.0),
    ("evaluate the wrong kind answers -1", lambda s: units(s).evaluateExpression("5 s", "mm"), -1.0),
    ("evaluate a number", lambda s: units(s).evaluateExpression(5, "mm"), Raises(TypeError)),
    ("convert inches to feet", lambda s: units(s).convert(1.5, "in", "ft"), 0.125),
    ("convert between kinds answers -1", lambda s: units(s).convert(1.5, "in", "kg"), -1.0),
    ("convert into database units", lambda s: units(s).convert(1, "in", "internalUnits"), 2.54),
    ("convert from database units", lambda s: units(s).convert(2.54, "internalUnits", "mm"), 25.4),
    ("convert a text", lambda s: units(s).convert("1.5", "in", "ft"), Raises(TypeError)),
    ("format in inches", lambda s: units(s).formatInternalValue(1.5, "in"), "0.591 in"),
    ("format in millimetres", lambda s: units(s).formatInternalValue(1.5, "mm", True), "15.00 mm"),
    ("format without the unit", lambda s: units(s).formatInternalValue(1.5, "in", False), "0.591"),
    ("format in the document unit", lambda s: units(s).formatInternalValue(1.5), "15.00 mm"),

    # Members the host keeps read-only refuse writes.
    ("the document unit is read-only", lambda s: written(units(s), defaultLengthUnits="in"), Raises(AttributeError)),
    ("userInterface is read-only", lambda s: written(s.app, userInterface=None), Raises(AttributeError)),
    ("activeProduct is read-only", lambda s: written(s.app, activeProduct=None), Raises(AttributeError)),
    ("activeDocument is read-only", lambda s: written(s.app, activeDocument=None), Raises(AttributeError)),
    ("unitsManager is read-only", lambda s: written(s.cam, unitsManager=None), Raises(AttributeError)),
    ("toolbarPanels is read-only", lambda s: written(s.workspace, toolbarPanels=None), Raises(AttributeError)),
    ("toolbarTabs is read-only", lambda s: written(s.workspace, toolbarTabs=None), Raises(AttributeError)),
    ("Setup.isActive is read-only", lambda s: written(host.add_setup(s.cam), isActive=True), Raises(AttributeError)),
    ("Setup.workCoordinateSystem is read-only",
     lambda s: written(host.add_setup(s.cam), workCoordinateSystem=core.Matrix3D.create()), Raises(AttributeError)),
    ("the test kit changes read-only state",
     lambda s: (host.change(units(s), "defaultLengthUnits", "in"), units(s).defaultLengthUnits)[1], "in"),
    ("the test kit changes only stored state", lambda s: host.change(units(s), "convert", None),
     Raises(AttributeError, "not a stored host property")),
]


@pytest.mark.parametrize("call, expected", [pytest.param(c, e, id=name) for name, c, e in CASES])
def test_the_host_refuses_or_answers(call, expected):
    state = host.install("mm")
    if isinstance(expected, Raises):
        with pytest.raises(expected.error, match=expected.match):
            call(state)
    else:
        answer = call(state)
        if isinstance(expected, float):
            assert answer == pytest.approx(expected, rel=1e-12, abs=1e-12)
        else:
            assert answer == expected
