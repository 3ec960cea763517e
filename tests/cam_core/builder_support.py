"""What the builder tests share: tool libraries in the host's export form,
the built-in preset, machine settings files, recognised holes of stand-in
plates, and the writes an operation received."""

import copy
import json

import pytest

import adsk.cam
import adsk.core
import cam_core
import materials
from adsk.core import LOG
from testkit import host, libraries, parts

AL6061 = "AL6061 (Al-Mg-Si)"

DEFAULT_SETTINGS = {
    "clearance_height_mm": 50.0,
    "retract_height_mm": 10.0,
    "max_spindle_rpm": 12000,
    "max_feed_mmpm": 5000,
    "peck_depth_tiers": [
        {"min_dia_mm": 0.0, "max_dia_mm": 5.0, "peck_mm": 1.5},
        {"min_dia_mm": 5.01, "max_dia_mm": 12.0, "peck_mm": 3.0},
        {"min_dia_mm": 12.01, "max_dia_mm": 999.0, "peck_mm": 5.0},
    ],
}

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


def write_settings(appdata, **members):
    """The machine settings file: the defaults with `members` laid over them."""
    settings = copy.deepcopy(DEFAULT_SETTINGS)
    settings.update(members)
    path = appdata / "VantrelTools" / "machine_settings.json"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(settings))
    return path


@pytest.fixture
def no_machine_limits(monkeypatch):
    """machine_limits cannot be imported."""
    monkeypatch.setitem(__import__("sys").modules, "machine_limits", None)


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
