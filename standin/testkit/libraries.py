"""Tool-library files for the stand-in host (format: standin/README.md).

Tool records are plain dictionaries::

    write_library(appdata, "Shop/Drills.json", [drill(6.8), tap(8, 1.25)])
    url = "toollibraryroot://Local/Shop/Drills.json"

Sizes are given in the record's unit ("mm", "cm" or "in"); the host reads
them in centimetres.
"""

import json
import os

from adsk.cam import CAMManager, ToolLibrary, local_library_folder

DRILL = "drill"
SPOT_DRILL = "spot drill"
TAP = "tap right hand"
THREAD_MILL = "thread mill"
FLAT_END_MILL = "flat end mill"


def tool(type, diameter=None, *, unit="mm", flutes=None, thread_pitch=None, description=None):
    """One tool record; a size left none is absent from the tool."""
    geometry = {}
    if diameter is not None:
        geometry["diameter"] = diameter
    if flutes is not None:
        geometry["flutes"] = flutes
    if thread_pitch is not None:
        geometry["thread_pitch"] = thread_pitch
    if description is None:
        size = f"{diameter:g} {unit} " if diameter is not None else ""
        description = f"{size}{type}"
    return {"type": type, "description": description, "unit": unit, "geometry": geometry}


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


def library_url(relative_path):
    """The host address of a local library file."""
    return "toollibraryroot://Local/" + relative_path.replace(os.sep, "/")


def write_library(appdata, relative_path, tools):
    """Write a library file below ``appdata`` and answer its path."""
    path = os.path.join(local_library_folder(str(appdata)), *relative_path.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as handle:
        json.dump({"tools": list(tools)}, handle, indent=2)
    return path


def register_library(url_text, tools):
    """A library known to the host under ``url_text`` without a file."""
    library = ToolLibrary.from_json({"tools": list(tools)}, url_text)
    CAMManager._current_or_new().libraryManager.toolLibraries.registry[url_text] = library
    return library
