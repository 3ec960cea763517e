"""Application, documents, products, values and the global host log."""

import enum
from collections import namedtuple

from . import _units
from ._host import RECORDER, HostCollection, host_class, settable, stored

__all__ = [
    "Application", "Document", "Documents", "Products", "Product", "UnitsManager",
    "MessageBoxButtonTypes", "MessageBoxIconTypes", "DialogResults", "DropDownStyles",
    "ValueInput", "ObjectCollection", "URL", "doEvents", "LOG",
]


# -- the global ordered log -----------------------------------------------------

LogEntry = namedtuple("LogEntry", "kind data")


class HostLog:
    """Every observable host action, in the order it happened.

    Kinds: "messageBox", "createProgressDialog", "progress.show",
    "progress.value", "progress.hide", "doEvents", "handler.add",
    "createInput", "add", "parameter", "query", "generateToolpath",
    "toolLibraryAtURL", and "ray" (written by the B-Rep half).
    """

    def __init__(self):
        self.entries = []

    def add(self, kind, **data):
        self.entries.append(LogEntry(kind, data))

    def of(self, *kinds):
        """The data of the entries of the given kinds, in order."""
        return [e.data for e in self.entries if e.kind in kinds]

    def kinds(self):
        return [e.kind for e in self.entries]

    def clear(self):
        self.entries.clear()


LOG = HostLog()


def static_call(owner, member, func, *args):
    """Count and fault-check a static host member, injected on ``owner``."""
    return RECORDER.call(f"{owner.__name__}.{member}", owner, member, func, args, {})


# -- enumerations ---------------------------------------------------------------

class MessageBoxButtonTypes(enum.IntEnum):
    OKButtonType = 0
    OKCancelButtonType = 1
    RetryCancelButtonType = 2
    YesNoButtonType = 3
    YesNoCancelButtonType = 4


class MessageBoxIconTypes(enum.IntEnum):
    NoIconIconType = 0
    QuestionIconType = 1
    InformationIconType = 2
    WarningIconType = 3
    CriticalIconType = 4


class DialogResults(enum.IntEnum):
    DialogError = -1
    DialogOK = 0
    DialogCancel = 1
    DialogYes = 2
    DialogNo = 3


class DropDownStyles(enum.IntEnum):
    LabeledIconDropDownStyle = 0
    CheckBoxDropDownStyle = 1
    TextListDropDownStyle = 2


# -- doEvents -------------------------------------------------------------------

# Futures that complete after a number of doEvents calls listen here.
_do_events_listeners = []


def _do_events():
    LOG.add("doEvents")
    for listener in list(_do_events_listeners):
        listener()
    return True


def doEvents():
    """Let the host process its events: returns at once."""
    return RECORDER.call("doEvents", doEvents, "doEvents", _do_events, (), {})


# -- values ---------------------------------------------------------------------

def require(value, kinds, what):
    """Refuse an argument of the wrong type, as the host's bindings do."""
    if not isinstance(value, kinds):
        raise TypeError(f"{what}: expected {_kind_names(kinds)}, got {type(value).__name__}")
    return value


def _kind_names(kinds):
    kinds = kinds if isinstance(kinds, tuple) else (kinds,)
    return " or ".join(k.__name__ for k in kinds)


NUMBER = (int, float)


@host_class
class ValueInput:
    """A real number in database units (cm for lengths) or an expression
    text, evaluated only where it is used."""

    def __init__(self, kind, value):
        self._kind = kind
        self._value = value

    @staticmethod
    def createByReal(realValue):
        return static_call(ValueInput, "createByReal", _real_input, realValue)

    @staticmethod
    def createByString(stringValue):
        return static_call(ValueInput, "createByString", _string_input, stringValue)

    kind = stored("_kind", doc='Either "real" or "string".')

    @property
    def realValue(self):
        return self._value if self._kind == "real" else 0.0

    @property
    def stringValue(self):
        return self._value if self._kind == "string" else ""

    @property
    def isValid(self):
        return True

    def __repr__(self):
        return f"ValueInput({self._kind}, {self._value!r})"


def _real_input(value):
    return ValueInput("real", float(require(value, NUMBER, "ValueInput.createByReal")))


def _string_input(text):
    return ValueInput("string", require(text, str, "ValueInput.createByString"))


@host_class
class ObjectCollection(HostCollection):
    @staticmethod
    def create():
        return static_call(ObjectCollection, "create", ObjectCollection)

    def add(self, item):
        self._append(item)
        return True

    def clear(self):
        self._items.clear()
        return True

    def contains(self, item):
        return any(x == item for x in self._items)


@host_class
class URL:
    def __init__(self, text):
        self._text = text

    @staticmethod
    def create(text):
        return static_call(URL, "create", lambda t: URL(str(t)), text)

    def toString(self):
        return self._text

    def __repr__(self):
        return f"URL({self._text!r})"


# -- documents and products -----------------------------------------------------

DEFAULT_DISTANCE = "DefaultDistance"
INTERNAL_UNITS = "internalUnits"


@host_class
class UnitsManager:
    """Converts and evaluates in the host's database units. As in the host,
    a failed evaluation or conversion answers -1 rather than raising."""

    def __init__(self, defaultLengthUnits="mm"):
        self._units = defaultLengthUnits

    defaultLengthUnits = stored("_units")

    def _unit(self, units):
        return self._units if units == DEFAULT_DISTANCE else units

    def evaluateExpression(self, expression, units=DEFAULT_DISTANCE):
        require(expression, str, "UnitsManager.evaluateExpression")
        require(units, str, "UnitsManager.evaluateExpression units")
        try:
            return _units.evaluate(expression, self._unit(units))
        except _units.ExpressionError:
            return -1.0

    def isValidExpression(self, expression, units):
        require(expression, str, "UnitsManager.isValidExpression")
        try:
            _units.evaluate(expression, self._unit(require(units, str, "UnitsManager.isValidExpression units")))
        except _units.ExpressionError:
            return False
        return True

    def convert(self, valueInInputUnits, inputUnits, outputUnits):
        require(valueInInputUnits, NUMBER, "UnitsManager.convert")
        source, target = (require(u, str, "UnitsManager.convert units") for u in (inputUnits, outputUnits))
        try:
            if source == INTERNAL_UNITS:
                return float(valueInInputUnits) / _units.unit_of(self._unit(target)).value
            if target == INTERNAL_UNITS:
                return float(valueInInputUnits) * _units.unit_of(self._unit(source)).value
            return _units.convert(float(valueInInputUnits), self._unit(source), self._unit(target))
        except _units.ExpressionError:
            return -1.0

    def formatInternalValue(self, internalValue, displayUnits=DEFAULT_DISTANCE, showUnits=True):
        require(internalValue, NUMBER, "UnitsManager.formatInternalValue")
        require(displayUnits, str, "UnitsManager.formatInternalValue units")
        try:
            return _units.formatted(float(internalValue), self._unit(displayUnits), bool(showUnits))
        except _units.ExpressionError:
            return ""


@host_class
class Product:
    """A product of a document; the test kit can take its ``unitsManager`` away."""

    def __init__(self, productType="DesignProductType", units="mm"):
        self._productType = productType
        self._unitsManager = UnitsManager(units)

    productType = stored("_productType")
    unitsManager = stored("_unitsManager")


@host_class
class Products(HostCollection):
    def itemByProductType(self, productType):
        for product in self._items:
            if product.productType == productType:
                return product
        return None


@host_class
class Document:
    def __init__(self, name="Untitled", products=()):
        self._name = name
        self._products = Products(products)

    name = stored("_name")
    products = stored("_products")


@host_class
class Documents(HostCollection):
    pass


# -- the application ------------------------------------------------------------

@host_class
class Application:
    """The running host. ``Application.get()`` answers the current one.

    What ``get()`` does is set by the test kit: the current application,
    none (``Application._current = None``) or an error (inject a fault on
    ``Application``, member "get").
    """

    _current = None

    def __init__(self, userInterface=None):
        self._userInterface = userInterface
        self._documents = Documents()
        self._activeDocument = None
        self._activeProduct = None

    @staticmethod
    def get():
        return static_call(Application, "get", lambda: Application._current)

    userInterface = stored("_userInterface")
    documents = stored("_documents")
    activeDocument = stored("_activeDocument")
    activeProduct = stored("_activeProduct")


def _reset():
    """Forget the current application, the log and the doEvents listeners."""
    Application._current = None
    LOG.clear()
    _do_events_listeners.clear()
