"""Stand-in ``adsk.cam``: the CAM product, setups, operations and toolpath
generation; parameters (``_parameters``) and tool libraries (``_tools``)
live in files of their own."""

from ._app import LOG, Product, _do_events_listeners
from ._host import RECORDER, HostCollection, HostError, host_class, settable, stored
from ._parameter_kinds import STRATEGY_PARAMETERS
from ._parameters import CAMParameter, CAMParameters, ParameterValue, _ByName  # noqa: F401
from ._tools import *  # noqa: F401,F403
from ._tools import CAMManager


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


def _reset():
    CAMManager._current = None
