"""User interface: message boxes, commands, events, inputs, toolbars, progress."""

from collections import deque, namedtuple

from . import _units
from ._app import (LOG, NUMBER, DialogResults, DropDownStyles, MessageBoxButtonTypes, MessageBoxIconTypes,
                   ValueInput, require, static_call)
from ._host import HostCollection, HostError, host_class, settable, stored

__all__ = [
    "UserInterface", "MessageRecord", "ProgressDialog",
    "CommandDefinitions", "CommandDefinition", "Command", "Event",
    "CommandCreatedEventHandler", "CommandEventHandler", "InputChangedEventHandler",
    "CommandCreatedEventArgs", "CommandEventArgs", "InputChangedEventArgs",
    "CommandInputs", "CommandInput", "ImageCommandInput", "TextBoxCommandInput",
    "DropDownCommandInput", "ListItems", "ListItem", "BoolValueCommandInput",
    "StringValueCommandInput", "ValueCommandInput", "IntegerSpinnerCommandInput",
    "GroupCommandInput", "TableCommandInput",
    "Workspaces", "Workspace", "ToolbarTabs", "ToolbarTab", "ToolbarPanels",
    "ToolbarPanel", "ToolbarControls", "CommandControl",
]


class _ById(HostCollection):
    """A collection whose items carry an ``id`` (a mixin: ``itemById`` counts
    as "Workspaces.itemById", "ToolbarPanels.itemById" ...)."""

    def itemById(self, id):
        return self._find(id)

    def _find(self, id):
        for item in self._items:
            if item._id == id:
                return item
        return None

    def _append_unique(self, item):
        if self._find(item._id) is not None:
            raise HostError(f"an item with the id '{item._id}' already exists")
        return self._append(item)


# -- handlers, events and their arguments ----------------------------------------

class CommandCreatedEventHandler:
    """Base of commandCreated handlers; the host calls ``notify(args)``."""

    def __init__(self):
        pass


class CommandEventHandler:
    """Base of execute handlers; the host calls ``notify(args)``."""

    def __init__(self):
        pass


class InputChangedEventHandler:
    """Base of inputChanged handlers; the host calls ``notify(args)``."""

    def __init__(self):
        pass


@host_class
class Event:
    """A host event: handlers are notified in the order they were added."""

    def __init__(self, name, sender):
        self._name = name
        self._sender = sender
        self._handlers = []

    name = stored("_name")

    @property
    def handlers(self):
        return list(self._handlers)

    def add(self, handler):
        self._handlers.append(handler)
        LOG.add("handler.add", event=self._name, sender=self._sender, handler=handler)
        return True

    def remove(self, handler):
        before = len(self._handlers)
        self._handlers = [h for h in self._handlers if h is not handler]
        return len(self._handlers) < before

    def _fire(self, args):
        for handler in list(self._handlers):
            handler.notify(args)


class _CommandArgs:
    def __init__(self, command):
        self._command = command

    command = stored("_command")


@host_class
class CommandCreatedEventArgs(_CommandArgs):
    pass


@host_class
class CommandEventArgs(_CommandArgs):
    pass


@host_class
class InputChangedEventArgs:
    def __init__(self, input, inputs):
        self._input = input
        self._inputs = inputs

    @staticmethod
    def cast(args):
        return static_call(
            InputChangedEventArgs, "cast",
            lambda a: a if isinstance(a, InputChangedEventArgs) else None, args)

    input = stored("_input")
    inputs = stored("_inputs")


# -- command definitions and commands ------------------------------------------

@host_class
class CommandDefinitions(_ById):
    def addButtonDefinition(self, id, name, tooltip="", resourceFolder=""):
        return self._append_unique(CommandDefinition(self, id, name, tooltip, resourceFolder))


@host_class
class CommandDefinition:
    def __init__(self, owner, id, name, tooltip, resourceFolder):
        self._owner = owner
        self._id = id
        self._name = name
        self._tooltip = tooltip
        self._resourceFolder = resourceFolder
        self._commandCreated = Event("commandCreated", self)

    id = stored("_id")
    name = stored("_name")
    tooltip = stored("_tooltip")
    resourceFolder = stored("_resourceFolder")
    commandCreated = stored("_commandCreated")

    @property
    def isValid(self):
        return self._owner._find(self._id) == self

    def deleteMe(self):
        self._owner._remove(self)
        return True


@host_class
class Command:
    """A running command, as the host makes it when its button is clicked."""

    def __init__(self, definition):
        self._definition = definition
        self._registry = {}     # id -> input, over groups and table cells
        self._created = []      # every live input in creation order
        self._commandInputs = CommandInputs(self, None)
        self._execute = Event("execute", self)
        self._inputChanged = Event("inputChanged", self)
        self._destroy = Event("destroy", self)
        self._okButtonText = "OK"
        self._cancelButtonText = "Cancel"
        self._isCancelButtonDisplayed = True

    commandInputs = stored("_commandInputs")
    parentCommandDefinition = stored("_definition")
    execute = stored("_execute")
    inputChanged = stored("_inputChanged")
    destroy = stored("_destroy")
    okButtonText = settable("_okButtonText")
    cancelButtonText = settable("_cancelButtonText")
    isCancelButtonDisplayed = settable("_isCancelButtonDisplayed")

    def _register(self, input):
        if input._id in self._registry:
            raise HostError(f"an input with the id '{input._id}' already exists in this command")
        self._registry[input._id] = input
        self._created.append(input)

    def _unregister(self, input):
        if self._registry.get(input._id) == input:
            del self._registry[input._id]
        self._created = [x for x in self._created if x != input]


# -- command inputs -------------------------------------------------------------

@host_class
class CommandInputs(HostCollection):
    """The inputs of a command (``owner`` none) or of a group's ``children``."""

    def __init__(self, command, owner):
        super().__init__()
        self._command = command
        self._owner = owner

    command = stored("_command")

    def itemById(self, id):
        if self._owner is None:
            return self._command._registry.get(id)
        for input in self._owner._subtree():
            if input._id == id:
                return input
        return None

    def _add(self, input):
        self._command._register(input)
        input._container = self
        return self._append(input)

    def addImageCommandInput(self, id, name, imageFile):
        return self._add(ImageCommandInput(self._command, id, name, imageFile))

    def addTextBoxCommandInput(self, id, name, formattedText, numRows, isReadOnly):
        return self._add(TextBoxCommandInput(self._command, id, name, formattedText, numRows, isReadOnly))

    def addDropDownCommandInput(self, id, name, dropDownStyle):
        return self._add(DropDownCommandInput(self._command, id, name, dropDownStyle))

    def addBoolValueInput(self, id, name, isCheckBox, resourceFolder="", initialValue=False):
        return self._add(BoolValueCommandInput(self._command, id, name, isCheckBox, resourceFolder, initialValue))

    def addStringValueInput(self, id, name, initialValue=""):
        return self._add(StringValueCommandInput(self._command, id, name, initialValue))

    def addValueInput(self, id, name, unitType, initialValue):
        return self._add(ValueCommandInput(self._command, id, name, unitType, initialValue))

    def addIntegerSpinnerCommandInput(self, id, name, min, max, spinStep, initialValue):
        return self._add(IntegerSpinnerCommandInput(self._command, id, name, min, max, spinStep, initialValue))

    def addGroupCommandInput(self, id, name):
        return self._add(GroupCommandInput(self._command, id, name))

    def addTableCommandInput(self, id, name, numberOfColumns, columnRatio):
        return self._add(TableCommandInput(self._command, id, name, numberOfColumns, columnRatio))


@host_class
class CommandInput:
    """What every input has. Constructor arguments stay readable."""

    def __init__(self, command, id, name):
        self._command = command
        self._id = id
        self._name = name
        self._isVisible = True
        self._isEnabled = True
        self._container = None  # the CommandInputs holding it, none in a table cell
        self._table = None      # the TableCommandInput whose cell holds it

    id = stored("_id")
    name = stored("_name")
    parentCommand = stored("_command")

    @property
    def parentGroupInput(self):
        return self._container._owner if self._container is not None else None

    isVisible = settable("_isVisible")
    isEnabled = settable("_isEnabled")

    def deleteMe(self):
        self._detach()
        return True

    def _leave_place(self):
        """Out of its collection or table cell; still in its command."""
        if self._container is not None:
            self._container._remove(self)
            self._container = None
        if self._table is not None:
            self._table._cells = {k: v for k, v in self._table._cells.items() if v != self}
            self._table = None

    def _detach(self):
        self._leave_place()
        for inner in self._subtree():
            inner._detach()
        self._command._unregister(self)

    def _subtree(self):
        """The inputs held inside this one (groups and tables)."""
        return []

    def __repr__(self):
        return f"{type(self).__name__}({self._id!r})"


def _with_subtrees(inputs):
    """Each input followed by the inputs held inside it."""
    found = []
    for input in inputs:
        found.append(input)
        found.extend(input._subtree())
    return found


@host_class
class ImageCommandInput(CommandInput):
    def __init__(self, command, id, name, imageFile):
        super().__init__(command, id, name)
        self._imageFile = imageFile

    imageFile = stored("_imageFile")


@host_class
class TextBoxCommandInput(CommandInput):
    """``text`` and ``formattedText`` are one stored text."""

    def __init__(self, command, id, name, formattedText, numRows, isReadOnly):
        super().__init__(command, id, name)
        self._text = formattedText
        self._numRows = numRows
        self._isReadOnly = isReadOnly

    text = settable("_text")
    formattedText = settable("_text")
    numRows = settable("_numRows")
    isReadOnly = settable("_isReadOnly")


@host_class
class DropDownCommandInput(CommandInput):
    def __init__(self, command, id, name, dropDownStyle):
        super().__init__(command, id, name)
        self._dropDownStyle = dropDownStyle
        self._listItems = ListItems(self)

    dropDownStyle = stored("_dropDownStyle")
    listItems = stored("_listItems")

    @property
    def selectedItem(self):
        for item in self._listItems._items:
            if item._isSelected:
                return item
        return None


@host_class
class ListItems(HostCollection):
    """Items of a drop-down. Except in a check-box drop-down, one item at
    most is selected: selecting an item (also by adding it selected)
    clears the others, so of several items added selected the last wins."""

    def __init__(self, dropDown):
        super().__init__()
        self._dropDown = dropDown

    def add(self, name, isSelected, icon="", beforeIndex=-1):
        item = ListItem(self, name, icon)
        if 0 <= beforeIndex < len(self._items):
            self._items.insert(beforeIndex, item)
        else:
            self._append(item)
        if isSelected:
            self._select(item)
        return item

    def clear(self):
        self._items.clear()
        return True

    def _select(self, item):
        if self._dropDown._dropDownStyle != DropDownStyles.CheckBoxDropDownStyle:
            for other in self._items:
                other._isSelected = False
        item._isSelected = True


@host_class
class ListItem:
    def __init__(self, owner, name, icon):
        self._owner = owner
        self._name = name
        self._icon = icon
        self._isSelected = False

    name = settable("_name")
    icon = stored("_icon")

    @property
    def index(self):
        return next(i for i, x in enumerate(self._owner._items) if x == self)

    @property
    def isSelected(self):
        return self._isSelected

    @isSelected.setter
    def isSelected(self, flag):
        if flag:
            self._owner._select(self)
        else:
            self._isSelected = False

    def deleteMe(self):
        self._owner._remove(self)
        return True

    def __repr__(self):
        return f"ListItem({self._name!r}, selected={self._isSelected})"


@host_class
class BoolValueCommandInput(CommandInput):
    """A check box, or a button (``isCheckBox`` false) whose value turns
    true when it is clicked."""

    def __init__(self, command, id, name, isCheckBox, resourceFolder, initialValue):
        super().__init__(command, id, name)
        self._isCheckBox = isCheckBox
        self._resourceFolder = resourceFolder
        self._value = initialValue

    isCheckBox = stored("_isCheckBox")
    resourceFolder = stored("_resourceFolder")
    value = settable("_value")


@host_class
class StringValueCommandInput(CommandInput):
    def __init__(self, command, id, name, initialValue):
        super().__init__(command, id, name)
        self._value = initialValue
        self._isReadOnly = False

    value = settable("_value")
    isReadOnly = settable("_isReadOnly")


@host_class
class ValueCommandInput(CommandInput):
    """A value in the database unit of its unit type (cm for "mm" or "in",
    cm/s for "m/min"), shown as an expression in the unit type: a real
    initial value or a written ``value`` is in database units, an initial
    text or a written ``expression`` in the unit type."""

    def __init__(self, command, id, name, unitType, initialValue):
        super().__init__(command, id, name)
        require(unitType, str, "addValueInput unitType")
        require(initialValue, ValueInput, "addValueInput initialValue")
        try:
            _units.unit_of(unitType)
        except _units.ExpressionError:
            raise HostError(f"invalid unit type '{unitType}'") from None
        self._unitType = unitType
        self._initialValue = initialValue
        if initialValue._kind == "real":
            self._show(initialValue._value)
        else:
            self._expression, self._value = initialValue._value, None
            if not self.isValidExpression:
                raise HostError(f"'{initialValue._value}' is not a valid expression for the unit type '{unitType}'")

    unitType = stored("_unitType")
    initialValue = stored("_initialValue")

    def _show(self, internal):
        self._value = float(internal)
        self._expression = _units.expression_text(self._value, self._unitType)

    @property
    def value(self):
        if self._value is not None:
            return self._value
        try:
            return _units.evaluate(self._expression, self._unitType)
        except _units.ExpressionError:
            raise HostError(f"the expression '{self._expression}' is not valid") from None

    @value.setter
    def value(self, number):
        self._show(require(number, NUMBER, "ValueCommandInput.value"))

    @property
    def expression(self):
        return self._expression

    @expression.setter
    def expression(self, text):
        self._expression, self._value = require(text, str, "ValueCommandInput.expression"), None

    @property
    def isValidExpression(self):
        try:
            _units.evaluate(self._expression, self._unitType)
        except _units.ExpressionError:
            return False
        return True


@host_class
class IntegerSpinnerCommandInput(CommandInput):
    """The initial value is stored as given, even outside the limits."""

    def __init__(self, command, id, name, min, max, spinStep, initialValue):
        super().__init__(command, id, name)
        self._minimumValue = min
        self._maximumValue = max
        self._spinStep = spinStep
        self._value = initialValue

    minimumValue = stored("_minimumValue")
    maximumValue = stored("_maximumValue")
    spinStep = stored("_spinStep")
    value = settable("_value")


@host_class
class GroupCommandInput(CommandInput):
    def __init__(self, command, id, name):
        super().__init__(command, id, name)
        self._children = CommandInputs(command, self)
        self._isExpanded = True

    children = stored("_children")
    isExpanded = settable("_isExpanded")

    def _subtree(self):
        return _with_subtrees(self._children._items)


@host_class
class TableCommandInput(CommandInput):
    """A grid of inputs. An input placed in a cell leaves the collection it
    was created in but stays in its command (``itemById`` finds it)."""

    def __init__(self, command, id, name, numberOfColumns, columnRatio):
        super().__init__(command, id, name)
        self._numberOfColumns = numberOfColumns
        self._columnRatio = columnRatio
        self._maximumVisibleRows = 4
        self._minimumVisibleRows = 1
        self._cells = {}  # (row, column) -> input

    numberOfColumns = stored("_numberOfColumns")
    columnRatio = stored("_columnRatio")
    maximumVisibleRows = settable("_maximumVisibleRows")
    minimumVisibleRows = settable("_minimumVisibleRows")

    @property
    def rowCount(self):
        return max((row for row, _ in self._cells), default=-1) + 1

    def getInputAtPosition(self, row, column):
        return self._cells.get((row, column))

    def addCommandInput(self, input, row, column, rowSpan=0, columnSpan=0):
        if input._command != self._command:
            raise HostError("the input belongs to another command")
        if (row, column) in self._cells:
            raise HostError(f"the cell ({row}, {column}) is taken")
        input._leave_place()
        input._table = self
        self._cells[(row, column)] = input
        return True

    def deleteRow(self, row):
        if not 0 <= row < self.rowCount:
            return False
        for (r, _), input in list(self._cells.items()):
            if r == row:
                input._detach()
        self._cells = {((r - 1 if r > row else r), c): v for (r, c), v in self._cells.items()}
        return True

    def clear(self):
        for input in list(self._cells.values()):
            input._detach()
        return True

    def _subtree(self):
        return _with_subtrees(self._cells[key] for key in sorted(self._cells))

    def _place_of(self, input):
        for key, value in self._cells.items():
            if value == input:
                return key
        return None


# -- workspaces and toolbars ----------------------------------------------------

@host_class
class Workspaces(_ById):
    pass


class _PanelHolder:
    """What workspaces and tabs share; the test kit can take ``toolbarPanels`` away."""

    def __init__(self, id, name=""):
        self._id = id
        self._name = name
        self._toolbarPanels = ToolbarPanels()

    id = stored("_id")
    name = stored("_name")
    toolbarPanels = stored("_toolbarPanels")


@host_class
class Workspace(_PanelHolder):
    """The test kit can take ``toolbarTabs`` and ``toolbarPanels`` away."""

    def __init__(self, id, name=""):
        super().__init__(id, name)
        self._toolbarTabs = ToolbarTabs()

    toolbarTabs = stored("_toolbarTabs")


@host_class
class ToolbarTabs(_ById):
    def add(self, id, name):
        return self._append_unique(ToolbarTab(id, name))


@host_class
class ToolbarTab(_PanelHolder):
    pass


@host_class
class ToolbarPanels(_ById):
    def add(self, id, name, positionID="", isBefore=True):
        return self._append_unique(ToolbarPanel(self, id, name))


@host_class
class ToolbarPanel:
    def __init__(self, owner, id, name):
        self._owner = owner
        self._id = id
        self._name = name
        self._controls = ToolbarControls()

    id = stored("_id")
    name = stored("_name")
    controls = stored("_controls")

    def deleteMe(self):
        self._owner._remove(self)
        return True


@host_class
class ToolbarControls(_ById):
    def addCommand(self, commandDefinition, positionID="", isBefore=True):
        return self._append_unique(CommandControl(self, commandDefinition))


@host_class
class CommandControl:
    def __init__(self, owner, commandDefinition):
        self._owner = owner
        self._definition = commandDefinition
        self._id = commandDefinition._id
        self._isVisible = True

    id = stored("_id")
    commandDefinition = stored("_definition")
    isVisible = settable("_isVisible")

    def deleteMe(self):
        self._owner._remove(self)
        return True


# -- progress dialog and the user interface -------------------------------------

@host_class
class ProgressDialog:
    """Records ``show``, every ``progressValue`` write and ``hide``.
    ``wasCancelled`` turns true on read number ``cancel_on_read`` (none: never)."""

    def __init__(self, cancel_on_read=None):
        self.cancel_on_read = cancel_on_read
        self.cancelled_reads = 0
        self.shows = []     # (title, message, minimum, maximum)
        self.values = []    # every progressValue written
        self.hides = 0
        self._isShowing = False
        self._progressValue = 0

    def show(self, title, message, minimumValue, maximumValue):
        self.shows.append((title, message, minimumValue, maximumValue))
        self._isShowing = True
        LOG.add("progress.show", dialog=self, title=title, message=message,
                minimum=minimumValue, maximum=maximumValue)
        return True

    def hide(self):
        self.hides += 1
        self._isShowing = False
        LOG.add("progress.hide", dialog=self)
        return True

    isShowing = stored("_isShowing")

    @property
    def wasCancelled(self):
        self.cancelled_reads += 1
        return self.cancel_on_read is not None and self.cancelled_reads >= self.cancel_on_read

    @property
    def progressValue(self):
        return self._progressValue

    @progressValue.setter
    def progressValue(self, value):
        self._progressValue = value
        self.values.append(value)
        LOG.add("progress.value", dialog=self, value=value)


MessageRecord = namedtuple("MessageRecord", "text title buttons icon")


@host_class
class UserInterface:
    """Message boxes are recorded in ``messages``; their answers come from
    ``answers`` (a queue), else DialogYes for Yes/No boxes and DialogOK."""

    def __init__(self):
        self.messages = []
        self.answers = deque()
        self.progress_dialogs = []
        self.progress_cancel_on_read = None  # given to each new progress dialog
        self._commandDefinitions = CommandDefinitions()
        self._workspaces = Workspaces()

    def messageBox(self, text, title="", buttons=MessageBoxButtonTypes.OKButtonType,
                   icon=MessageBoxIconTypes.NoIconIconType):
        record = MessageRecord(text, title, buttons, icon)
        self.messages.append(record)
        LOG.add("messageBox", ui=self, text=text, title=title, buttons=buttons)
        if self.answers:
            return self.answers.popleft()
        if buttons in (MessageBoxButtonTypes.YesNoButtonType, MessageBoxButtonTypes.YesNoCancelButtonType):
            return DialogResults.DialogYes
        return DialogResults.DialogOK

    def createProgressDialog(self):
        dialog = ProgressDialog(self.progress_cancel_on_read)
        self.progress_dialogs.append(dialog)
        LOG.add("createProgressDialog", ui=self, dialog=dialog)
        return dialog

    commandDefinitions = stored("_commandDefinitions")
    workspaces = stored("_workspaces")
