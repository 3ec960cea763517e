"""Tool libraries in the host's own export form, the tools read from them
and the queries over them.

A library file is a JSON object ``{"data": [entry, ...], "version": N}``.
Each entry has a ``type``, a ``description``, a ``unit`` of its own
("millimeters" or "inches"; one library can mix them), a ``geometry`` ("DC"
cutting diameter, "NOF" flutes, "TP" thread pitch, lengths in the entry's
unit, and more), a ``post-process`` ("number") and ``start-values``
("presets"). Holders are entries too, but not tools.
"""

import json
import os

from . import _parameter_kinds as kinds
from . import _units
from ._app import LOG, NUMBER, URL, ValueInput, require, static_call
from ._host import HostCollection, HostError, host_class, stored
from ._parameters import CAMParameter, CAMParameters, _ByName

__all__ = [
    "CRITERIA_TOLERANCE_CM", "LOCAL_LIBRARY_ROOT", "Tool", "ToolPreset", "ToolPresets",
    "ToolQueryResult", "ToolQueryCriteria", "ToolQuery", "ToolLibrary", "ToolLibraries",
    "LibraryManager", "CAMManager", "local_library_folder", "read_library", "tool_from_entry",
]

# Real-valued tool criteria match when they differ by at most this (cm).
CRITERIA_TOLERANCE_CM = 1e-6

LOCAL_LIBRARY_ROOT = "toollibraryroot://Local/"

# The unit texts of an entry, and their length unit.
ENTRY_UNITS = {"millimeters": "mm", "inches": "in"}

NOT_TOOLS = ("holder",)

# geometry key -> tool parameter; lengths are converted from the entry's unit.
_GEOMETRY = {"DC": "tool_diameter", "NOF": "tool_numberOfFlutes", "TP": "tool_threadPitch"}


@host_class
class ToolPreset:
    """The cutting data of a tool for one material: a name and an id."""

    def __init__(self, name, id):
        self._name, self._id = name, id
        self._parameters = CAMParameters()

    name = stored("_name")
    id = stored("_id")
    parameters = stored("_parameters")


@host_class
class ToolPresets(_ByName):
    def itemsByName(self, name):
        return [preset for preset in self._items if preset._name == name]


@host_class
class Tool:
    """A library tool as the host offers it: its description, its
    parameters and its presets. The entry it was read from stays with it
    (``_entry``), every key kept."""

    def __init__(self, entry, parameters, presets):
        self._entry = entry
        self._description = entry.get("description", "")
        self._parameters = parameters
        self._presets = presets

    description = stored("_description")
    parameters = stored("_parameters")
    presets = stored("_presets")

    def _held(self, name):
        parameter = self._parameters._find(name)
        return None if parameter is None else parameter._value._value

    def __repr__(self):
        return f"Tool({self._held('tool_type')!r}, {self._description!r})"


def _parameter(name, value, unit):
    """A tool parameter holding ``value`` (a length in ``unit``, or a
    number or a text as the entry gives it), shown as the host shows it."""
    kind = kinds.TOOL_PARAMETERS[name]
    parameter = CAMParameter(None, None, name, kind)
    if kind is kinds.TEXT:
        parameter._value._value, parameter._expression = value, f"'{value}'"
    elif kind is kinds.LENGTH:
        parameter._value._value = _units.convert(float(value), unit, "cm")
        parameter._expression = f"{_units.number_text(float(value))} {unit}"
    else:
        parameter._value._value, parameter._expression = value, _units.number_text(value)
    return parameter


def _refuse(entry, why):
    raise HostError(f"the tool library entry {entry.get('description', '')!r} {why}")


def tool_from_entry(entry):
    """A Tool from one entry of a library's "data"."""
    if not isinstance(entry, dict) or not isinstance(entry.get("type"), str):
        raise HostError("a tool library entry needs a type")
    unit = ENTRY_UNITS.get(entry.get("unit"))
    if unit is None:
        _refuse(entry, f"has the unknown unit {entry.get('unit')!r}")
    geometry = entry.get("geometry", {})
    parameters = CAMParameters()
    parameters._append(_parameter("tool_type", entry["type"], unit))
    parameters._append(_parameter("tool_description", entry.get("description", ""), unit))
    for key, name in _GEOMETRY.items():
        if key in geometry:
            if not isinstance(geometry[key], NUMBER) or isinstance(geometry[key], bool):
                _refuse(entry, f"has a {key} that is no number")
            parameters._append(_parameter(name, geometry[key], unit))
    presets = ToolPresets()
    for preset in entry.get("start-values", {}).get("presets", []):
        presets._append(ToolPreset(preset.get("name", ""), preset.get("guid", "")))
    return Tool(entry, parameters, presets)


def _criterion_matches(tool, name, value_input):
    parameter = tool._parameters._find(name)
    if parameter is None:
        return False
    held, wanted = parameter._value._value, value_input._value
    if parameter._kind is kinds.TEXT:
        return value_input._kind == "string" and held == wanted
    if value_input._kind == "string":
        try:
            wanted = _units.evaluate(wanted, "cm" if parameter._kind is kinds.LENGTH else "")
        except _units.ExpressionError:
            return False
    return isinstance(held, NUMBER) and abs(held - wanted) <= CRITERIA_TOLERANCE_CM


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
        require(name, str, "ToolQueryCriteria.add name")
        require(value, ValueInput, "ToolQueryCriteria.add value")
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
        tools = [tool for tool in self._library._items
                 if all(_criterion_matches(tool, name, value) for name, value in criteria)]
        record = {"library": self._library, "criteria": criteria, "tools": tools}
        self._library.queries.append(record)
        LOG.add("query", **record)
        return [ToolQueryResult(tool) for tool in tools]


@host_class
class ToolLibrary(HostCollection):
    """Its tools in file order; ``queries`` logs every execute."""

    def __init__(self, tools=(), version=None):
        super().__init__(tools)
        self._version = version
        self.queries = []

    @classmethod
    def from_json(cls, data):
        """The library of an export: ``{"data": [...], "version": N}``."""
        if not isinstance(data, dict) or not isinstance(data.get("data"), list) or "version" not in data:
            raise HostError('a tool library is an object with "data" and "version"')
        return cls([tool_from_entry(entry) for entry in data["data"]
                    if not (isinstance(entry, dict) and entry.get("type") in NOT_TOOLS)], data["version"])

    def __bool__(self):
        return True  # a library object, even an empty one, is a found library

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
    same library (and tools) answers every later call. A file that is not
    a library export raises ``HostError``."""

    def __init__(self):
        self.registry = {}

    def toolLibraryAtURL(self, url):
        require(url, URL, "toolLibraryAtURL")
        text = url._text
        library = self.registry.get(text)
        if library is None and text.startswith(LOCAL_LIBRARY_ROOT):
            relative = text[len(LOCAL_LIBRARY_ROOT):]
            path = os.path.join(local_library_folder(), *relative.split("/"))
            if os.path.isfile(path):
                library = read_library(path)
                self.registry[text] = library
        LOG.add("toolLibraryAtURL", url=text, library=library)
        return library


def read_library(path):
    """The library of an export file, as the host reads it; a file that is
    not one raises ``HostError``."""
    with open(path, encoding="utf-8") as handle:
        try:
            data = json.load(handle)
        except ValueError as error:
            raise HostError(f"the tool library {path} cannot be read: {error}") from None
    return ToolLibrary.from_json(data)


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
