"""Fixtures of the command handler tests: the add-in started in a stand-in
host, its user preset file and tool libraries, and add-in folder copies for
cases that must load the modules afresh."""

import importlib
import shutil
import textwrap

import pytest

from addin_fixtures import start, user_presets  # noqa: F401
from borvia_paths import ADDIN_DIR, STANDIN_DIR
from testkit import libraries


@pytest.fixture
def materials(user_presets):
    """The materials module, reading its user presets from this test's folder
    (where there are none until a test writes them)."""
    return importlib.import_module("materials")


@pytest.fixture
def cam_core():
    return importlib.import_module("cam_core")


@pytest.fixture
def hole_commands(cam_core):
    return importlib.import_module("hole_commands")


@pytest.fixture
def library(appdata):
    """One local tool library, so that the main dialog builds completely. Its
    drills serve the tap drills of M6x1 and M10x1.5 too (and a smaller one
    those of 1/4-20 UNC), so that no tapped hole is left out for want of one."""
    libraries.write_library(appdata, "Shop/Drills.json",
                            [libraries.drill(6.8), libraries.drill(5.0), libraries.drill(8.5)])
    return appdata


@pytest.fixture
def added_items(monkeypatch):
    """Every list item added to a drop-down: (drop-down id, name, added
    selected), in order. The drop-down keeps only the last selection."""
    from adsk._ui import ListItems

    added = []
    original = ListItems.add

    def recording_add(self, name, isSelected, *args, **kwargs):
        added.append((self._dropDown.id, name, isSelected))
        return original(self, name, isSelected, *args, **kwargs)

    monkeypatch.setattr(ListItems, "add", recording_add)
    return added


@pytest.fixture
def addin_copy(tmp_path):
    """addin_copy(without=(), fakes={}) -> module search path: a copy of the
    built add-in folder lacking the modules named in ``without``, and a
    folder ahead of it holding ``fakes`` (module name -> Python source)."""

    def make(without=(), fakes=None):
        folder = tmp_path / "Borvia"
        shutil.copytree(ADDIN_DIR, folder,
                        ignore=lambda _, names: [n for n in names if n.split(".")[0] in without])
        fake_folder = tmp_path / "fakes"
        fake_folder.mkdir()
        for name, source in (fakes or {}).items():
            (fake_folder / f"{name}.py").write_text(textwrap.dedent(source))
        return [str(fake_folder), str(folder), str(STANDIN_DIR)]

    return make


@pytest.fixture
def builders(cam_core, monkeypatch):
    """cam_core's family builders replaced by recording ones; the three
    functions the run hands to axis_split replaced by named stand-ins, so a
    test can tell that the run passed cam_core's own."""
    from run_fakes import CAM_CORE_BUILDERS, HANDED_FUNCTIONS, RecordingBuilders

    recording = RecordingBuilders()
    for name in CAM_CORE_BUILDERS:
        monkeypatch.setattr(cam_core, name, recording[name], raising=False)
    for name in HANDED_FUNCTIONS:
        monkeypatch.setattr(cam_core, name, lambda *args, _name=name: _name, raising=False)
    return recording


@pytest.fixture
def axis_split(hole_commands, monkeypatch):
    """axis_split(**FakeAxisSplit options): a fake axis_split bound in
    hole_commands, so the main dialog offers the 3+2-axis mode."""
    from run_fakes import FakeAxisSplit

    def bind(**options):
        fake = FakeAxisSplit(**options)
        monkeypatch.setattr(hole_commands, "hole_3x2", fake)
        return fake

    return bind


@pytest.fixture
def sweeper(hole_commands, monkeypatch):
    """sweeper(answer=None): a fake path_sweeper bound in hole_commands."""
    from run_fakes import FakeSweeper

    def bind(answer=None):
        fake = FakeSweeper(answer)
        monkeypatch.setattr(hole_commands, "sweeper", fake)
        return fake

    return bind


@pytest.fixture
def sleeps(monkeypatch):
    """Every pause the run takes, instead of taking it."""
    import time

    taken = []
    monkeypatch.setattr(time, "sleep", taken.append)
    return taken
