"""Tool-library files for the stand-in host, in the host's export form
(see standin/README.md).

Entries are plain dictionaries::

    write_library(appdata, "Shop/Drills.json", [drill(6.8), tap(8, 1.25)])
    url = "toollibraryroot://Local/Shop/Drills.json"

Sizes are given in the entry's unit ("mm" or "in", written as the host
writes them, "millimeters" or "inches"); the host reads them in centimetres.
"""

import itertools
import json
import os

from adsk.cam import CAMManager, ToolLibrary, local_library_folder

DRILL = "drill"
SPOT_DRILL = "spot drill"
TAP = "tap right hand"
THREAD_MILL = "thread mill"
FLAT_END_MILL = "flat end mill"

EXPORT_VERSION = 28
_UNIT_TEXTS = {"mm": "millimeters", "in": "inches"}
_numbers = itertools.count(1)


def tool(type, diameter=None, *, unit="mm", flutes=None, thread_pitch=None, description=None,
         number=None, presets=("Default Preset",)):
    """One library entry; a size left none is absent from the tool."""
    geometry = {}
    if diameter is not None:
        geometry["DC"] = diameter
    if flutes is not None:
        geometry["NOF"] = flutes
    if thread_pitch is not None:
        geometry["TP"] = thread_pitch
    if description is None:
        size = f"{diameter:g} {unit} " if diameter is not None else ""
        description = f"{size}{type}"
    serial = next(_numbers)
    return {
        "type": type, "description": description, "unit": _UNIT_TEXTS[unit],
        "guid": f"tool-{serial}", "geometry": geometry,
        "post-process": {"number": serial if number is None else number},
        "start-values": {"presets": [{"name": name, "guid": f"preset-{serial}-{i}"}
                                     for i, name in enumerate(presets)]},
    }


def holder(description="ER16 collet chuck", *, unit="mm"):
    """A holder entry: in the library's data, but not a tool."""
    return {"type": "holder", "description": description, "unit": _UNIT_TEXTS[unit],
            "guid": f"holder-{next(_numbers)}", "gaugeLength": 40.0, "segments": []}


def drill(diameter, *, unit="mm", flutes=2, description=None):
    return tool(DRILL, diameter, unit=unit, flutes=flutes, description=description)


def spot_drill(diameter, *, unit="mm", flutes=2, description=None):
    return tool(SPOT_DRILL, diameter, unit=unit, flutes=flutes, description=description)


def tap(diameter, pitch, *, unit="mm", flutes=3, description=None):
    return tool(TAP, diameter, unit=unit, flutes=flutes, thread_pitch=pitch, description=description)


def thread_mill(diameter, pitch, *, unit="mm", flutes=3, description=None):
    return tool(THREAD_MILL, diameter, unit=unit, flutes=flutes, thread_pitch=pitch, description=description)


def flat_end_mill(diameter, *, unit="mm", flutes=3, description=None):
    return tool(FLAT_END_MILL, diameter, unit=unit, flutes=flutes, description=description)


def export(entries):
    """The export object of a library holding ``entries``."""
    return {"data": list(entries), "version": EXPORT_VERSION}


def library_url(relative_path):
    """The host address of a local library file."""
    return "toollibraryroot://Local/" + relative_path.replace(os.sep, "/")


def write_library(appdata, relative_path, entries):
    """Write a library file below ``appdata`` and answer its path."""
    path = os.path.join(local_library_folder(str(appdata)), *relative_path.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as handle:
        json.dump(export(entries), handle, indent=4, sort_keys=True)
    return path


def register_library(url_text, entries):
    """A library known to the host under ``url_text`` without a file."""
    library = ToolLibrary.from_json(export(entries))
    CAMManager._current_or_new().libraryManager.toolLibraries.registry[url_text] = library
    return library


def tool_type(tool):
    """The type text of a library tool (its ``tool_type`` parameter)."""
    return tool.parameters.itemByName("tool_type").value.value
