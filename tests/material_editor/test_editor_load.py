"""material_editor's load and its editor state: its folder first on the
module search path, materials bound when it can be imported, and the
snapshot of the preset databases."""

import json
import shutil
import textwrap

import pytest

import material_editor
import materials
from borvia_paths import ADDIN_DIR, STANDIN_DIR

REPORT = """
    import json, os, sys
    import material_editor
    print(json.dumps({"first": sys.path[0], "own": material_editor._current_dir,
                      "times": sys.path.count(material_editor._current_dir),
                      "available": material_editor.MATERIALS_AVAILABLE,
                      "bound": material_editor.materials_db is not None}))
"""


@pytest.fixture
def addin_folder(tmp_path):
    """copy(without=(), fakes={}): a copy of the add-in folder lacking some
    modules, with fake Python modules beside them."""

    def copy(without=(), fakes=None):
        folder = tmp_path / "Borvia"
        shutil.copytree(ADDIN_DIR, folder, ignore=lambda _, names: [n for n in names if n.split(".")[0] in without])
        for name, source in (fakes or {}).items():
            (folder / f"{name}.py").write_text(textwrap.dedent(source))
        return folder

    return copy


def test_its_folder_goes_first_on_the_path_when_missing(fresh_python, addin_folder):
    folder = addin_folder()
    # Imported by file location, as the host's loader may do, with its folder
    # not on the path.
    script = f"""
        import importlib.util, json, sys
        path = next(p for p in __import__("glob").glob({str(folder)!r} + "/material_editor*"))
        spec = importlib.util.spec_from_file_location("material_editor", path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        print(json.dumps([sys.path[0], module._current_dir, module.MATERIALS_AVAILABLE]))
    """
    first, own, available = json.loads(fresh_python.check(script, path=[str(STANDIN_DIR)]))
    assert first == own == str(folder)
    assert available is True


def test_a_folder_already_on_the_path_is_not_added_again(fresh_python, addin_folder):
    folder = addin_folder()
    report = json.loads(fresh_python.check(REPORT, path=[str(STANDIN_DIR), str(folder)]))
    assert (report["own"], report["times"]) == (str(folder), 1)
    assert report["first"] != str(folder)


def test_without_materials_the_editor_loads_without_presets(fresh_python, addin_folder):
    folder = addin_folder(without=("materials",))
    report = json.loads(fresh_python.check(REPORT, path=[str(folder), str(STANDIN_DIR)]))
    assert (report["available"], report["bound"]) == (False, False)


def test_a_materials_that_fails_otherwise_fails_the_load(fresh_python, addin_folder):
    folder = addin_folder(without=("materials",), fakes={"materials": "raise ValueError('broken presets')"})
    result = fresh_python.run("import material_editor", path=[str(folder), str(STANDIN_DIR)])
    assert result.returncode != 0
    assert "ValueError: broken presets" in result.stderr


# -- the editor state --------------------------------------------------------------

def test_the_state_is_a_new_snapshot_made_the_modules(user_presets):
    user_presets.write_text(json.dumps({"Mine": {"Drilling": {"Vc": 1}}}))
    state = material_editor.load_all_dbs()
    assert list(state) == ["merged_db", "default_db_keys", "user_db"]
    assert list(state["merged_db"]) == list(materials._DEFAULT_MATERIAL_DB) + ["Mine"]
    assert state["default_db_keys"] == set(materials._DEFAULT_MATERIAL_DB)
    assert state["user_db"] == {"Mine": {"Drilling": {"Vc": 1}}}
    assert material_editor._material_manager_state is state
    assert material_editor.load_all_dbs() is not state


def test_a_materials_without_built_ins_counts_no_name_as_built_in(user_presets, monkeypatch):
    class Presets:
        load_user_material_db = staticmethod(lambda: {"Mine": {}})
        get_merged_material_db = staticmethod(lambda: {"Mine": {}})

    monkeypatch.setattr(material_editor, "materials_db", Presets)
    state = material_editor.load_all_dbs()
    assert state == {"merged_db": {"Mine": {}}, "default_db_keys": set(), "user_db": {"Mine": {}}}


@pytest.mark.parametrize("materials_db", [
    None,
    type("Failing", (), {"_DEFAULT_MATERIAL_DB": {}, "load_user_material_db": staticmethod(lambda: 1 / 0)}),
], ids=["not loaded", "a read that fails"])
def test_a_state_that_cannot_be_loaded_is_empty_and_not_kept(user_presets, monkeypatch, materials_db):
    kept = material_editor.load_all_dbs()
    monkeypatch.setattr(material_editor, "materials_db", materials_db)
    assert material_editor.load_all_dbs() == {"merged_db": {}, "default_db_keys": set(), "user_db": {}}
    assert material_editor._material_manager_state is kept
