"""A save seen at the file calls it makes: the new file is flushed and
synced whole before it replaces the old one, and a save failing or killed at
any of its calls leaves the previous file whole."""

import os

import pytest

from store_files import FAIL, KILL, STORES, save_watched

pytestmark = pytest.mark.parametrize("store", STORES, ids=[store.module for store in STORES])


def in_place(store, appdata):
    path = store.path(appdata)
    path.write_bytes(store.old_bytes)
    return path


def test_the_new_file_is_synced_whole_before_it_replaces_the_old(store, appdata):
    path = in_place(store, appdata)

    result, calls = save_watched(store, appdata)

    assert result[0] is True, result
    [rename] = [call for call in calls if call[0] == "rename"]
    new_file = rename[1]
    assert rename[2] == str(path) and new_file != str(path)
    synced = [index for index, call in enumerate(calls) if call[0] in ("fsync", "fdatasync") and call[1] == new_file]
    assert synced, calls
    # Synced once all of it had reached the system, and nothing written after.
    assert calls[synced[-1]][2] == str(len(path.read_bytes()))
    assert synced[-1] < calls.index(rename)
    assert not [call for call in calls[synced[-1]:] if call[0] in ("fwrite", "write") and call[1] == new_file]
    # The folder's new entry is made durable too.
    folder_syncs = [call for call in calls[calls.index(rename):] if call[0] in ("fsync", "fdatasync")]
    assert [call[1] for call in folder_syncs] == [str(path.parent)]


def leftovers(path):
    return sorted(name for name in os.listdir(path.parent) if name != path.name)


def test_a_save_failing_at_any_call_leaves_the_old_file_or_the_whole_new_one(store, appdata, monkeypatch):
    path = in_place(store, appdata)
    _, calls = save_watched(store, appdata)
    new_bytes = path.read_bytes()

    for step, call in enumerate(calls, start=1):
        path.write_bytes(store.old_bytes)
        for name in leftovers(path):
            os.remove(path.parent / name)

        (ok, message), _ = save_watched(store, appdata, stop_at=step, action=FAIL)

        where = f"failing at {' '.join(call)}"
        if ok:
            assert path.read_bytes() == new_bytes, where
        else:
            assert path.read_bytes() == store.old_bytes, where
            assert store.load(appdata, monkeypatch) == store.old_data, where
        # No half-written file is left behind; a failed read of the old file
        # may keep a whole copy of it aside.
        for name in leftovers(path):
            assert ".unreadable-" in name and (path.parent / name).read_bytes() == store.old_bytes, where


def test_a_save_killed_at_any_call_leaves_the_old_file_or_the_whole_new_one(store, appdata, monkeypatch):
    path = in_place(store, appdata)
    _, calls = save_watched(store, appdata)
    new_bytes = path.read_bytes()

    outcomes = set()
    for step, call in enumerate(calls, start=1):
        path.write_bytes(store.old_bytes)

        save_watched(store, appdata, stop_at=step, action=KILL)

        where = f"killed at {' '.join(call)}"
        on_disk = path.read_bytes()
        assert on_disk in (store.old_bytes, new_bytes), where
        loaded = store.load(appdata, monkeypatch)
        assert loaded == (store.old_data if on_disk == store.old_bytes else store.new_data), where
        outcomes.add(on_disk == new_bytes)
    # Killed before the rename the old file stands; after it the new one.
    assert outcomes == {False, True}


@pytest.mark.permissions
def test_a_save_over_a_file_this_user_cannot_read_keeps_it_whole_at_every_call(store, appdata):
    path = store.path(appdata)

    def unreadable_in_place():
        for name in os.listdir(path.parent):
            os.remove(path.parent / name)
        path.write_bytes(store.old_bytes)
        path.chmod(0o200)  # written by this user, never readable to it

    unreadable_in_place()
    _, calls = save_watched(store, appdata)
    for name in os.listdir(path.parent):
        (path.parent / name).chmod(0o600)
    new_bytes = path.read_bytes()

    for step, call in enumerate(calls, start=1):
        unreadable_in_place()

        save_watched(store, appdata, stop_at=step, action=KILL)

        where = f"killed at {' '.join(call)}"
        for name in os.listdir(path.parent):
            (path.parent / name).chmod(0o600)
        assert path.exists() and path.read_bytes() in (store.old_bytes, new_bytes), where
        kept = [(path.parent / name).read_bytes() for name in leftovers(path) if ".unreadable-" in name]
        assert path.read_bytes() == store.old_bytes or kept == [store.old_bytes], where


@pytest.mark.permissions
def test_a_file_this_user_may_neither_read_nor_write_is_refused_and_left_alone(store, appdata, monkeypatch):
    path = in_place(store, appdata)
    path.chmod(0)

    ok, message = store.save(appdata, monkeypatch, store.new_data)

    names = os.listdir(path.parent)
    path.chmod(0o600)
    assert not ok and "[Errno 13] Permission denied" in message, message
    assert names == [path.name]
    assert path.read_bytes() == store.old_bytes
