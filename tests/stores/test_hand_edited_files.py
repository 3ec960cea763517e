"""Store files as a user leaves them: written by a Windows editor with a
byte-order mark, something other than a file in their place, or a link to
a file elsewhere that a save must write through."""

import json
import os
import stat
import subprocess
import sys
import textwrap

import pytest

import machine_limits
from borvia_paths import ADDIN_DIR, STANDIN_DIR
from store_files import STORES

pytestmark = pytest.mark.parametrize("store", STORES, ids=[store.module for store in STORES])

BOM = b"\xef\xbb\xbf"


def defaults(store):
    """What a load gives when the file cannot be used."""
    return {} if store.module == "materials" else machine_limits.DEFAULT_SETTINGS


def names_in(folder):
    return sorted(os.listdir(folder))


# -- a byte-order mark -------------------------------------------------------------

@pytest.mark.parametrize("contents", [
    pytest.param(lambda old: BOM + old, id="mark"),
    pytest.param(lambda old: BOM + old.replace(b", ", b",\r\n"), id="mark and CRLF"),
])
def test_a_byte_order_mark_at_the_start_is_read_past(store, appdata, monkeypatch, capsys, contents):
    path = store.path(appdata)
    path.write_bytes(contents(store.old_bytes))

    assert store.load(appdata, monkeypatch) == store.old_data
    assert capsys.readouterr().out == ""
    # The file was usable, so a save replaces it without keeping a copy.
    assert store.save(appdata, monkeypatch, store.new_data)[0] is True
    assert names_in(path.parent) == [path.name]
    assert store.load(appdata, monkeypatch) == store.new_data


@pytest.mark.parametrize("contents", [
    pytest.param(lambda old: BOM + BOM + old, id="mark twice"),
    pytest.param(lambda old: b" " + BOM + old, id="mark after a blank"),
    pytest.param(lambda old: BOM, id="mark alone"),
    pytest.param(lambda old: BOM + old[:-1], id="mark then cut off"),
])
def test_only_one_mark_at_the_very_start_is_passed_over(store, appdata, monkeypatch, contents):
    store.path(appdata).write_bytes(contents(store.old_bytes))
    assert store.load(appdata, monkeypatch) == defaults(store)


# -- what a load reads -------------------------------------------------------------

def place_fifo(path, elsewhere):
    os.mkfifo(path)


def place_fifo_behind_a_link(path, elsewhere):
    os.mkfifo(elsewhere / "pipe")
    os.symlink(elsewhere / "pipe", path)


def place_device_link(path, elsewhere):
    os.symlink("/dev/zero", path)


def place_folder(path, elsewhere):
    path.mkdir()


def place_folder_link(path, elsewhere):
    os.symlink(elsewhere, path)


def load_in_new_interpreter(store, appdata):
    """(loaded value, console output) of one load in a new interpreter, which
    a read that blocks or runs on fails by its time or memory limit rather
    than holding the tests."""
    # The sanitizer runtime reserves more address space than any such limit.
    limit = "" if "ASAN_OPTIONS" in os.environ else "resource.setrlimit(resource.RLIMIT_AS, (2 << 30, 2 << 30))"
    if store.module == "materials":
        load = f"materials.USER_MATERIALS_PATH = {str(store.path(appdata))!r}; loaded = materials.load_user_material_db()"
    else:
        load = "loaded = machine_limits.load_settings()"
    script = f"""
        import contextlib, io, json, resource
        {limit}
        import {store.module}
        console = io.StringIO()
        with contextlib.redirect_stdout(console):
            {load}
        print(json.dumps([loaded, console.getvalue()]))
    """
    environment = dict(os.environ, APPDATA=str(appdata),
                       PYTHONPATH=os.pathsep.join([str(ADDIN_DIR), str(STANDIN_DIR)]))
    finished = subprocess.run([sys.executable, "-c", textwrap.dedent(script)], env=environment,
                              capture_output=True, text=True, timeout=30)
    assert finished.returncode == 0, finished.stderr
    return json.loads(finished.stdout)


@pytest.mark.parametrize("place, console", [
    pytest.param(place_fifo, "Not a regular file: '{path}'", id="named pipe"),
    pytest.param(place_fifo_behind_a_link, "Not a regular file: '{path}'", id="link to a named pipe"),
    pytest.param(place_device_link, "Not a regular file: '{path}'", id="link to /dev/zero"),
    pytest.param(place_folder, "[Errno 21] Is a directory: '{path}'", id="folder"),
    pytest.param(place_folder_link, "[Errno 21] Is a directory: '{path}'", id="link to a folder"),
])
def test_only_a_regular_file_is_read(store, appdata, tmp_path, place, console):
    path = store.path(appdata)
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    place(path, elsewhere)

    loaded, printed = load_in_new_interpreter(store, appdata)

    assert loaded == json.loads(json.dumps(defaults(store)))
    if store.module == "materials":
        assert printed == f"Error reading User_Materials.json: {console.format(path=path)}\n"


def test_a_link_to_a_regular_file_is_read(store, appdata, monkeypatch, tmp_path):
    linked = tmp_path / "kept elsewhere.json"
    linked.write_bytes(store.old_bytes)
    os.symlink(linked, store.path(appdata))
    assert store.load(appdata, monkeypatch) == store.old_data


# -- a save through a link ---------------------------------------------------------

def linked_file(store, appdata, tmp_path, contents):
    """The store file as a link to a file in another folder holding `contents`."""
    folder = tmp_path / "shared"
    folder.mkdir()
    linked = folder / "real.json"
    if contents is not None:
        linked.write_bytes(contents)
    os.symlink(linked, store.path(appdata))
    return linked


@pytest.mark.parametrize("relative", [False, True], ids=["absolute link", "relative link"])
def test_a_save_writes_the_linked_file_and_keeps_the_link(store, appdata, monkeypatch, tmp_path, relative):
    path = store.path(appdata)
    linked = tmp_path / "shared" / "real.json"
    linked.parent.mkdir()
    linked.write_bytes(store.old_bytes)
    os.symlink(os.path.relpath(linked, path.parent) if relative else linked, path)

    assert store.save(appdata, monkeypatch, store.new_data)[0] is True

    assert path.is_symlink() and os.readlink(path) == (os.path.relpath(linked, path.parent) if relative
                                                        else str(linked))
    assert store.load(appdata, monkeypatch) == store.new_data
    assert json.loads(linked.read_bytes()) == store.new_data
    # The new file was made beside the linked one and nothing is left over.
    assert names_in(linked.parent) == ["real.json"] and names_in(path.parent) == [path.name]


def test_a_link_to_a_file_not_there_yet_creates_it(store, appdata, monkeypatch, tmp_path):
    linked = linked_file(store, appdata, tmp_path, None)
    assert store.save(appdata, monkeypatch, store.new_data)[0] is True
    assert store.path(appdata).is_symlink()
    assert json.loads(linked.read_bytes()) == store.new_data


def test_an_unusable_linked_file_is_kept_aside_beside_it(store, appdata, monkeypatch, tmp_path):
    linked = linked_file(store, appdata, tmp_path, b'{"hand edit": 1,}')

    assert store.save(appdata, monkeypatch, store.new_data)[0] is True

    kept = [name for name in names_in(linked.parent) if name != "real.json"]
    assert len(kept) == 1 and kept[0].startswith("real.json.unreadable-"), kept
    assert (linked.parent / kept[0]).read_bytes() == b'{"hand edit": 1,}'
    assert json.loads(linked.read_bytes()) == store.new_data
    assert store.path(appdata).is_symlink()


@pytest.mark.permissions
def test_a_read_only_linked_file_is_refused_and_left_alone(store, appdata, monkeypatch, tmp_path):
    linked = linked_file(store, appdata, tmp_path, store.old_bytes)
    linked.chmod(stat.S_IRUSR)
    try:
        ok, message = store.save(appdata, monkeypatch, store.new_data)
    finally:
        linked.chmod(stat.S_IRUSR | stat.S_IWUSR)

    assert not ok and f"[Errno 13] Permission denied: '{linked}'" in message, message
    assert linked.read_bytes() == store.old_bytes
    assert names_in(linked.parent) == ["real.json"] and store.path(appdata).is_symlink()


@pytest.mark.parametrize("target", ["/dev/null", "folder"])
def test_a_link_to_what_is_no_file_is_replaced_not_written_through(store, appdata, monkeypatch, tmp_path, target):
    path = store.path(appdata)
    if target == "folder":
        target = tmp_path / "a folder"
        target.mkdir()
    os.symlink(target, path)

    assert store.save(appdata, monkeypatch, store.new_data)[0] is True

    assert not path.is_symlink() and path.is_file()
    assert store.load(appdata, monkeypatch) == store.new_data
    assert os.path.exists(target) and not os.path.isfile(target)
    if target != "/dev/null":
        assert names_in(target) == []
