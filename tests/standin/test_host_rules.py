"""What the stand-in refuses, converts and answers as the host does: one
table of cases, each a call on a freshly installed host and what it must
raise or answer."""

import pytest

import adsk.core as core
from adsk._host import HostError
import math

from testkit import host, parts, user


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


def parameter(state, strategy, name):
    setup = state.cam.setups.item(0) or host.add_setup(state.cam)
    return setup.operations.createInput(strategy).parameters.itemByName(name)


def expression(state, strategy, name, text):
    """The value a parameter holds after ``text`` is written as its expression."""
    target = parameter(state, strategy, name)
    target.expression = text
    return target.value.value


def value_written(state, strategy, name, value):
    """The parameter after ``value`` is written into its value object."""
    target = parameter(state, strategy, name)
    target.value.value = value
    return target


def a_face(state):
    return parts.make_box((0, 0, 0), (1, 1, 1)).faces.item(0)


def calls(call, times):
    """What ``times`` calls answer, an error's class in place of an answer."""
    answers = []
    for _ in range(times):
        try:
            answers.append(call())
        except Exception as error:  # noqa: BLE001 - the error is the answer
            answers.append(type(error))
    return answers


def failing(target, member, **options):
    host.fail(target, member, **options)
    return target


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
    ("the test kit changes only state behind a member", lambda s: host.change(units(s), "convert", None),
     Raises(AttributeError, "not a stored host property")),

    # CAM parameter expressions are evaluated against the parameter's kind.
    ("a length in mm", lambda s: expression(s, "drill", "peckingDepth", "6.8 mm"), 0.68),
    ("a length in cm", lambda s: expression(s, "thread", "threadPitch", "0.125 cm"), 0.125),
    ("a negative length", lambda s: expression(s, "drill", "bottomHeight_offset", "-1.0 mm"), -0.1),
    ("a length in exponent form", lambda s: expression(s, "drill", "peckingDepth", "1e-05 mm"), 1e-06),
    ("a bare length in a mm document", lambda s: expression(s, "drill", "peckingDepth", "5"), 0.5),
    ("a bare length in an inch document", lambda s: (host.change(s.cam.unitsManager, "defaultLengthUnits", "in"),
                                                     expression(s, "drill", "peckingDepth", "2"))[1], 5.08),
    ("a time in a length", lambda s: expression(s, "drill", "peckingDepth", "2 s"), Raises(HostError, "peckingDepth")),
    ("a choice in a length", lambda s: expression(s, "drill", "peckingDepth", "'drilling'"), Raises(HostError)),
    ("a malformed length", lambda s: expression(s, "drill", "peckingDepth", "6.8 mm mm"), Raises(HostError)),
    ("an unknown unit", lambda s: expression(s, "drill", "peckingDepth", "6.8 furlong"), Raises(HostError)),
    ("a number as an expression", lambda s: expression(s, "drill", "peckingDepth", 6.8), Raises(TypeError)),
    ("an angle", lambda s: expression(s, "bore", "plungeAngle", "4 deg"), math.radians(4)),
    ("a length in an angle", lambda s: expression(s, "bore", "plungeAngle", "4 mm"), Raises(HostError)),
    ("a time", lambda s: expression(s, "drill", "dwellingPeriod", "2 s"), 2.0),
    ("a length in a time", lambda s: expression(s, "drill", "dwellingPeriod", "2 mm"), Raises(HostError)),
    ("a bare spindle speed", lambda s: expression(s, "drill", "tool_spindleSpeed", "8192.0"), 8192.0),
    ("a spindle speed in rpm", lambda s: expression(s, "bore", "tool_spindleSpeed", "12000 rpm"), 12000.0),
    ("a length in a spindle speed", lambda s: expression(s, "drill", "tool_spindleSpeed", "12000 mm"),
     Raises(HostError)),
    ("a feed", lambda s: expression(s, "drill", "tool_feedPlunge", "1310.72 mm/min"), 1310.72 * 0.1 / 60),
    ("a length in a feed", lambda s: expression(s, "thread", "tool_feedCutting", "300 mm"), Raises(HostError)),
    ("a plain number", lambda s: expression(s, "bore", "numberOfStepovers", "3"), 3.0),
    ("a length in a plain number", lambda s: expression(s, "bore", "numberOfStepovers", "3 mm"), Raises(HostError)),
    ("true", lambda s: expression(s, "drill", "drillTipThroughBottom", "true"), True),
    ("false", lambda s: expression(s, "bore", "useStockToLeave", "false"), False),
    ("a flag in capitals", lambda s: expression(s, "drill", "drillTipThroughBottom", "True"), Raises(HostError)),
    ("a flag that is no text", lambda s: expression(s, "drill", "drillTipThroughBottom", True), Raises(TypeError)),
    ("a choice", lambda s: expression(s, "drill", "cycleType", "'deep-drilling'"), "deep-drilling"),
    ("a choice among heights", lambda s: expression(s, "drill", "bottomHeight_mode", "'to chamfer width'"),
     "to chamfer width"),
    ("an unknown choice", lambda s: expression(s, "drill", "cycleType", "'deep drilling'"), Raises(HostError)),
    ("a choice without quotes", lambda s: expression(s, "drill", "cycleType", "deep-drilling"), Raises(HostError)),
    ("a choice of another parameter", lambda s: expression(s, "thread", "threadingHand", "'from hole top'"),
     Raises(HostError)),
    ("a default choice", lambda s: parameter(s, "drill", "cycleType").value.value, "drilling"),
    ("a default length", lambda s: parameter(s, "drill", "peckingDepth").value.value, 0.1),
    ("a length written as a value shows in mm",
     lambda s: value_written(s, "drill", "peckingDepth", 0.2).expression, "2 mm"),
    ("faces written as a value", lambda s: len(value_written(s, "bore", "circularFaces", [a_face(s)]).value.value), 1),
    ("a text among the faces", lambda s: value_written(s, "drill", "holeFaces", ["face"]),
     Raises(TypeError, "B-Rep faces")),
    ("one face, not a list", lambda s: value_written(s, "thread", "circularFaces", a_face(s)), Raises(TypeError)),
    ("faces written as an expression", lambda s: expression(s, "drill", "holeFaces", "'face'"), Raises(HostError)),
    ("a number in a flag's value", lambda s: value_written(s, "drill", "drillTipThroughBottom", 1), Raises(TypeError)),
    ("a text in a length's value", lambda s: value_written(s, "drill", "peckingDepth", "2 mm"), Raises(TypeError)),

    # Every read hands out a fresh wrapper: equal, with equal hashes, never identical.
    ("userInterface twice", lambda s: (s.app.userInterface is s.app.userInterface,
                                       s.app.userInterface == s.app.userInterface,
                                       hash(s.app.userInterface) == hash(s.app.userInterface)), (False, True, True)),
    ("Application.get twice", lambda s: (core.Application.get() is core.Application.get(),
                                         core.Application.get() == core.Application.get()), (False, True)),
    ("a face by iteration and by index", lambda s: (lambda body: (list(body.faces)[0] is body.faces[0],
                                                                  list(body.faces)[0] == body.faces[0]))(
        parts.make_box((0, 0, 0), (1, 1, 1))), (False, True)),
    ("two setups differ", lambda s: host.add_setup(s.cam, "A") == host.add_setup(s.cam, "B"), False),
    ("a change through one wrapper shows through another",
     lambda s: (host.add_setup(s.cam, "A"), written(s.cam.setups.item(0), name="Renamed"), s.cam.setups[0].name)[-1],
     "Renamed"),

    # Faults reach iteration, len, indexing, truth and the static casts, and can last a number of calls.
    ("iteration fails", lambda s: list(failing(s.ui.workspaces, "__iter__")), Raises(HostError)),
    ("len fails", lambda s: len(failing(s.ui.workspaces, "__len__")), Raises(HostError)),
    ("indexing fails", lambda s: failing(s.ui.workspaces, "__getitem__")[0], Raises(HostError)),
    ("truth fails", lambda s: bool(failing(s.ui.workspaces, "__bool__")), Raises(HostError)),
    ("a fault on a class reaches every collection",
     lambda s: len(failing(core.Workspaces, "__len__", error=ValueError("gone")) and s.ui.workspaces), Raises(ValueError)),
    ("a static cast fails", lambda s: failing(core.Cylinder, "cast").cast(None), Raises(HostError)),
    ("a cast is counted", lambda s: (core.Circle3D.cast(None), core.Circle3D.cast(None), host.count("Circle3D.cast"))[-1],
     2),
    ("a fault lasting two calls", lambda s: calls(lambda app=failing(s.app, "userInterface", from_call=2, calls=2):
                                                  app.userInterface is not None, 4), [True, HostError, HostError, True]),
    ("an answer lasting one call", lambda s: (host.answer(s.ui.commandDefinitions, "itemById", None, calls=1),
                                              s.ui.commandDefinitions.addButtonDefinition("X_v1", "X", "", ""),
                                              calls(lambda: s.ui.commandDefinitions.itemById("X_v1") is None, 2))[-1],
     [True, False]),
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
