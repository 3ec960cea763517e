"""What the builder tests share: tool libraries in the host's export form,
the built-in preset, machine settings files, recognised holes of stand-in
plates, and the writes an operation received."""

import copy
import itertools
import json

import adsk.cam
import adsk.core
import cam_core
import materials
import pytest
from adsk.core import LOG
from borvia_paths import REAL_LIBRARIES
from machine_settings_records import defaults_with, settings_path
from testkit import host, libraries, parts

AL6061 = "AL6061 (Al-Mg-Si)"

HEIGHT_WRITES = [
    ("clearanceHeight_mode", "'from stock top'"),
    ("clearanceHeight_offset", "50.0 mm"),
    ("retractHeight_mode", "'from stock top'"),
    ("retractHeight_offset", "10.0 mm"),
]

FACES = object()  # stands for a face list in expected writes


def preset(name=AL6061):
    """A copy of a built-in preset, free to change."""
    return copy.deepcopy(materials.get_merged_material_db()[name])


def open_library(appdata, tools, relative_path="Shop/Tools.json"):
    """The library file written below APPDATA and opened through the host."""
    libraries.write_library(appdata, relative_path, tools)
    with host.unrecorded():
        url = adsk.core.URL.create(libraries.library_url(relative_path))
        return adsk.cam.CAMManager.get().libraryManager.toolLibraries.toolLibraryAtURL(url)


def real_library(file_name):
    """A library the host exported, read where it is kept and known to the
    host under its own name (skips when the exports are not there)."""
    path = REAL_LIBRARIES / file_name
    if not path.is_file():
        pytest.skip(f"the host's exported libraries are not at {REAL_LIBRARIES} (BORVIA_REAL_LIBRARIES)")
    with open(path, encoding="utf-8") as export:
        entries = json.load(export)["data"]
    with host.unrecorded():
        return libraries.register_library(libraries.library_url(file_name), entries)


_library_files = itertools.count(1)


def library_tool(appdata, entry):
    """The one tool of a library holding only `entry`, opened through the host."""
    [tool] = list(open_library(appdata, [entry], f"Single/Tool {next(_library_files)}.json"))
    return tool


def write_settings(appdata, **members):
    """The machine settings file: the defaults with `members` laid over them."""
    path = settings_path(appdata)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(defaults_with(members)))
    return path


# -- holes ---------------------------------------------------------------------------

def through(diameter_cm):
    return lambda body, x, y: parts.add_hole(body, x, y, [(diameter_cm, None)], through=True)


def blind(diameter_cm, depth_cm=0.5):
    return lambda body, x, y: parts.add_hole(body, x, y, [(diameter_cm, depth_cm)])


def counterbored(counterbore_cm, diameter_cm, counterbore_depth_cm=0.3):
    return lambda body, x, y: parts.add_counterbore(body, x, y, counterbore_cm, counterbore_depth_cm, diameter_cm)


def threaded(designation, table=None):
    """A through hole in the middle of the thread's modelled-hole window."""
    import iso_threads
    row = (table or iso_threads.ISO_THREAD_RANGES)[designation]
    return lambda body, x, y: parts.add_thread_hole(body, x, y, (row[0], row[1]))


def recognised(state, *holes, spacing_cm=7.0):
    """The active setup of one plate with the holes in a row along x, and the
    records recognition gives for them (in that order)."""
    plate = parts.make_plate(size=(spacing_cm * (len(holes) + 1), 2 * spacing_cm), thickness=2.0)
    for n, add in enumerate(holes, 1):
        add(plate, n * spacing_cm, spacing_cm)
    setup = host.add_setup(state.cam, active=True, models=[plate])
    with host.unrecorded():
        context = cam_core._helper_get_cam_context(state.app)
        records = cam_core._helper_analyze_all_holes(
            setup, setup.models, context["setup_z_axis"], context["modelToWcsTransform"], state.ui)
    assert records is not None and len(records) == len(holes)
    return setup, records


# -- what the host received ------------------------------------------------------------

def input_of(operation):
    # By equality, as the host compares its objects: a read may hand out a
    # new wrapper of the same operation.
    [input] = [e["input"] for e in LOG.of("add") if e["operation"] == operation]
    return input


def writes(operation):
    """Every write the operation received, on its input and then on itself,
    in order; a face list shown as FACES."""
    return [(name, value if isinstance(value, str) else FACES)
            for name, value in input_of(operation).parameter_writes + operation.parameter_writes]


def written(operation, name):
    """The last value written to the named parameter, or none."""
    values = [value for n, value in input_of(operation).parameter_writes + operation.parameter_writes if n == name]
    return values[-1] if values else None


def names(collection):
    return [operation.name for operation in collection]


def texts(ui):
    return [message.text for message in ui.messages]


def created_inputs():
    return LOG.of("createInput")
