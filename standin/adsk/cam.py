"""Stand-in ``adsk.cam``: the CAM product, setups, operations, parameters,
toolpath generation and the local tool libraries."""

import json
import os

from . import _parameter_kinds as kinds
from . import _units
from ._app import LOG, NUMBER, URL, Product, _do_events_listeners, require, static_call
from ._host import RECORDER, HostCollection, HostError, host_class, settable, stored
from ._parameter_kinds import STRATEGY_PARAMETERS

# Real-valued tool criteria match when they differ by at most this (cm).
CRITERIA_TOLERANCE_CM = 1e-6

LOCAL_LIBRARY_ROOT = "toollibraryroot://Local/"


# -- parameters -----------------------------------------------------------------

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


def _make_parameters(owner, cam, strategy, missing, copy_from=None):
    parameters = CAMParameters()
    for name, (kind, default) in STRATEGY_PARAMETERS[strategy].items():
        if name in missing:
            continue
        parameter = CAMParameter(owner, cam, name, kind, default)
        source = copy_from._find(name) if copy_from is not None else None
        if source is not None:
            parameter._expression = source._expression
            parameter._value._value = source._value._value
        fault = cam.parameter_faults.get(name)
        if fault is not None:
            RECORDER.inject(parameter, fault[0], **fault[1])
        parameters._append(parameter)
    return parameters


# -- operations and folders -----------------------------------------------------

@host_class
class OperationInput:
    def __init__(self, cam, strategy):
        self._strategy = strategy
        self._displayName = ""
        self._tool = None
        self.parameter_writes = []
        self._parameters = _make_parameters(self, cam, strategy, cam.missing_input_parameters.get(strategy, ()))

    strategy = stored("_strategy")
    displayName = settable("_displayName")
    tool = settable("_tool")
    parameters = stored("_parameters")


@host_class
class OperationBase:
    """What operations and folders share."""

    def __init__(self, owner, strategy, name):
        self._owner = owner
        self._strategy = strategy
        self._name = name

    strategy = stored("_strategy")
    name = settable("_name")
    parentOperations = stored("_owner")

    def deleteMe(self):
        self._owner._remove(self)
        return True

    def __repr__(self):
        return f"{type(self).__name__}({self._strategy!r}, {self._name!r})"


@host_class
class Operation(OperationBase):
    """A created operation. ``hasError`` / ``isToolpathValid`` tell whether
    its toolpath failed (set at generation by ``CAM.toolpath_fails``)."""

    def __init__(self, owner, cam, input):
        super().__init__(owner, input._strategy, input._displayName or input._strategy)
        self._tool = input._tool
        self._hasToolpath = False
        self._hasError = False
        self.parameter_writes = []
        missing = (set(cam.missing_input_parameters.get(input._strategy, ()))
                   | set(cam.missing_operation_parameters.get(input._strategy, ())))
        self._parameters = _make_parameters(self, cam, input._strategy, missing, copy_from=input._parameters)

    tool = stored("_tool")
    parameters = stored("_parameters")
    hasToolpath = stored("_hasToolpath")
    hasError = stored("_hasError")

    @property
    def isToolpathValid(self):
        return self._hasToolpath and not self._hasError


@host_class
class CAMFolder(OperationBase):
    def __init__(self, owner, cam, input):
        super().__init__(owner, "folder", input._displayName or "Folder")
        self._operations = Operations(cam, self)
        self.parameter_writes = []
        self._parameters = CAMParameters()

    operations = stored("_operations")
    parameters = stored("_parameters")


@host_class
class Operations(_ByName):
    """A setup's top-level operations, or a folder's own."""

    def __init__(self, cam, owner):
        super().__init__()
        self._cam = cam
        self._owner = owner

    parent = stored("_owner")

    def createInput(self, strategy):
        if strategy not in STRATEGY_PARAMETERS:
            raise HostError(f"unknown strategy '{strategy}'")
        input = OperationInput(self._cam, strategy)
        LOG.add("createInput", operations=self, strategy=strategy, input=input)
        return input

    def add(self, input):
        operation = self._add(input)
        LOG.add("add", operations=self, input=input, operation=operation)
        return operation

    def _add(self, input):
        """The folder or operation made from ``input``, appended, unlogged."""
        kind = CAMFolder if input._strategy == "folder" else Operation
        return self._append(kind(self, self._cam, input))

    def _all(self):
        for item in self._items:
            if isinstance(item, CAMFolder):
                yield from item.operations._all()
            else:
                yield item


# -- setups, the CAM product and toolpath generation ----------------------------

@host_class
class Setup:
    def __init__(self, cam, name, isActive=False, models=(), fixtures=(), workCoordinateSystem=None):
        if workCoordinateSystem is None:
            from ._geometry import Matrix3D

            workCoordinateSystem = Matrix3D.create()
        self._cam = cam
        self._name = name
        self._isActive = isActive
        self._models = HostCollection(models)
        self._fixtures = HostCollection(fixtures)
        self._workCoordinateSystem = workCoordinateSystem
        self._operations = Operations(cam, self)

    name = settable("_name")
    isActive = stored("_isActive")
    models = stored("_models")
    fixtures = stored("_fixtures")
    workCoordinateSystem = stored("_workCoordinateSystem")
    operations = stored("_operations")

    @property
    def allOperations(self):
        return HostCollection(self._operations._all())

    parent = stored("_cam")


@host_class
class Setups(_ByName):
    pass


@host_class
class GenerateToolpathFuture:
    """Complete after ``polls`` false reads of ``isGenerationCompleted``, or
    after ``do_events`` calls of ``adsk.doEvents``; never when both are none."""

    def __init__(self, operations, polls=0, do_events=None):
        self._operations = operations
        self.polls_left = polls
        self.do_events_left = do_events
        self.reads = 0
        if do_events is not None:
            _do_events_listeners.append(self._on_do_events)

    def _on_do_events(self):
        if self.do_events_left:
            self.do_events_left -= 1

    @property
    def isGenerationCompleted(self):
        self.reads += 1
        if self.do_events_left is not None:
            return self.do_events_left <= 0
        if self.polls_left is None:
            return False
        if self.polls_left > 0:
            self.polls_left -= 1
            return False
        return True

    @property
    def numberOfOperations(self):
        return len(self._operations)


@host_class
class CAM(Product):
    """The CAM product of a document.

    Test controls (plain attributes): ``toolpath_polls`` / ``toolpath_do_events``
    (see GenerateToolpathFuture; polls none and do_events none: never),
    ``toolpath_fails`` (operation -> bool, applied at generation),
    ``missing_input_parameters`` / ``missing_operation_parameters``
    (strategy -> names left out) and ``parameter_faults`` (name ->
    (member, inject keywords) injected on every parameter of that name).
    """

    def __init__(self, units="mm"):
        super().__init__("CAMProductType", units)
        self._setups = Setups()
        self.toolpath_polls = 0
        self.toolpath_do_events = None
        self.toolpath_fails = None
        self.missing_input_parameters = {}
        self.missing_operation_parameters = {}
        self.parameter_faults = {}
        self.futures = []

    setups = stored("_setups")

    @property
    def allOperations(self):
        return HostCollection(op for setup in self._setups for op in setup.operations._all())

    def generateToolpath(self, operations):
        items = list(operations)
        for operation in items:
            if isinstance(operation, Operation):
                operation._hasToolpath = True
                operation._hasError = bool(self.toolpath_fails and self.toolpath_fails(operation))
        future = GenerateToolpathFuture(items, self.toolpath_polls, self.toolpath_do_events)
        self.futures.append(future)
        LOG.add("generateToolpath", cam=self, operations=items, future=future)
        return future


# -- tools and libraries --------------------------------------------------------

@host_class
class Tool:
    """A library tool: ``type`` text, ``name`` and the parameters it defines."""

    def __init__(self, type, name, parameters=None):
        self._type = type
        self._name = name
        self._parameters = CAMParameters()
        for key, value in (parameters or {}).items():
            parameter = CAMParameter(None, None, key, kinds.TOOL_PARAMETERS[key])
            parameter._expression, parameter._value._value = str(value), value
            self._parameters._append(parameter)

    type = stored("_type")
    name = stored("_name")
    description = stored("_name")
    parameters = stored("_parameters")

    def __repr__(self):
        return f"Tool({self._type!r}, {self._name!r})"


_UNIT_TO_CM = {"mm": 0.1, "millimeters": 0.1, "cm": 1.0, "centimeters": 1.0,
               "in": 2.54, "inches": 2.54}


def tool_from_record(record):
    """A Tool from one entry of a library file (see the stand-in README)."""
    unit = record.get("unit", "mm")
    if unit not in _UNIT_TO_CM:
        raise HostError(f"unknown tool unit '{unit}'")
    scale = _UNIT_TO_CM[unit]
    geometry = record.get("geometry", {})
    parameters = {}
    if "diameter" in geometry:
        parameters["tool_diameter"] = geometry["diameter"] * scale
    if "flutes" in geometry:
        parameters["tool_numberOfFlutes"] = geometry["flutes"]
    if "thread_pitch" in geometry:
        parameters["tool_threadPitch"] = geometry["thread_pitch"] * scale
    return Tool(record["type"], record.get("description", ""), parameters)


def _criterion_matches(tool, name, value_input):
    wanted = value_input._value
    if name == "tool_type":
        return value_input._kind == "string" and tool._type == wanted
    parameter = tool._parameters._find(name)
    if parameter is None:
        return False
    held = parameter._value._value
    if value_input._kind == "string":
        return str(held) == wanted
    return isinstance(held, (int, float)) and abs(held - wanted) <= CRITERIA_TOLERANCE_CM


@host_class
class ToolQueryResult:
    def __init__(self, tool):
        self._tool = tool

    tool = stored("_tool")


@host_class
class ToolQueryCriteria:
    def __init__(self):
        self._items = []

    def add(self, name, value):
        self._items.append((name, value))
        return True

    @property
    def count(self):
        return len(self._items)


@host_class
class ToolQuery:
    """Criteria narrow the query (logical AND); see CRITERIA_TOLERANCE_CM."""

    def __init__(self, library):
        self._library = library
        self._criteria = ToolQueryCriteria()

    criteria = stored("_criteria")

    def execute(self):
        criteria = list(self._criteria._items)
        tools = [tool for tool in self._library._tools
                 if all(_criterion_matches(tool, name, value) for name, value in criteria)]
        results = HostCollection(ToolQueryResult(tool) for tool in tools)
        record = {"library": self._library, "criteria": criteria, "tools": tools}
        self._library.queries.append(record)
        LOG.add("query", **record)
        return results


@host_class
class ToolLibrary(HostCollection):
    """Iterates its tools in file order; ``queries`` logs every execute."""

    def __init__(self, tools=(), url=""):
        super().__init__(tools)
        self._tools = self._items
        self._url = url
        self.queries = []

    @classmethod
    def from_json(cls, data, url=""):
        return cls([tool_from_record(r) for r in data["tools"]], url)

    def __bool__(self):
        return True  # a library object, even an empty one, is a found library

    url = stored("_url")

    def createQuery(self):
        return ToolQuery(self)


def local_library_folder(appdata=None):
    """The host's local tool-library folder below ``APPDATA``."""
    appdata = os.environ.get("APPDATA", "") if appdata is None else appdata
    return os.path.join(appdata, "Autodesk", "CAM360", "libraries", "Local")


@host_class
class ToolLibraries:
    """Resolves a URL by its text: first ``registry`` (text -> ToolLibrary),
    then a file below the local library folder. A file is read once; the
    same library (and tools) answers every later call."""

    def __init__(self):
        self.registry = {}

    def toolLibraryAtURL(self, url):
        if not isinstance(url, URL):
            raise TypeError("toolLibraryAtURL needs a URL")
        text = url._text
        library = self.registry.get(text)
        if library is None and text.startswith(LOCAL_LIBRARY_ROOT):
            relative = text[len(LOCAL_LIBRARY_ROOT):]
            path = os.path.join(local_library_folder(), *relative.split("/"))
            if os.path.isfile(path):
                with open(path, encoding="utf-8") as handle:
                    library = ToolLibrary.from_json(json.load(handle), text)
                self.registry[text] = library
        LOG.add("toolLibraryAtURL", url=text, library=library)
        return library


@host_class
class LibraryManager:
    def __init__(self):
        self._toolLibraries = ToolLibraries()

    toolLibraries = stored("_toolLibraries")


@host_class
class CAMManager:
    _current = None

    def __init__(self):
        self._libraryManager = LibraryManager()

    @staticmethod
    def get():
        return static_call(CAMManager, "get", CAMManager._current_or_new)

    @staticmethod
    def _current_or_new():
        if CAMManager._current is None:
            CAMManager._current = CAMManager()
        return CAMManager._current

    libraryManager = stored("_libraryManager")


def _reset():
    CAMManager._current = None
