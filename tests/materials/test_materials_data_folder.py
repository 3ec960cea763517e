"""Where the user preset file lives, settled when the module loads: each case
in a new interpreter with its own APPDATA and home folder."""

import json
import os

import pytest

APPDATA_WARNING = "Warning (materials): APPDATA env not found. Falling back to HOME_DIR."

SHOW_NAMES = """
    import json
    import materials
    names = ("APP_NAME", "USER_MATERIALS_FILE_NAME", "APP_DATA_DIR", "VANTREL_DATA_FOLDER",
             "USER_MATERIALS_PATH", "HOME_DIR")
    print(json.dumps({name: getattr(materials, name, None) for name in names}))
"""


def paths(**names):
    """The module's names as a case expects them; "{tmp}" and "{home}" are
    filled in, HOME_DIR is absent unless given."""
    return {"APP_NAME": "VantrelTools", "USER_MATERIALS_FILE_NAME": "User_Materials.json",
            "APP_DATA_DIR": None, "VANTREL_DATA_FOLDER": None, "USER_MATERIALS_PATH": None,
            "HOME_DIR": None, **names}


@pytest.fixture
def load_with(fresh_python, tmp_path):
    """Loads materials in a new interpreter with the home folder in tmp_path
    and the given APPDATA (None: not set); returns its console lines, its
    names and the filler for "{tmp}" and "{home}"."""
    home = tmp_path / "home"
    home.mkdir()

    def fill(text):
        return text if text is None else os.path.normpath(text.format(tmp=tmp_path, home=home))

    def load(appdata, code=SHOW_NAMES):
        env = {"HOME": str(home), "USERPROFILE": str(home)}
        if appdata is not None:
            env["APPDATA"] = fill(appdata) if appdata else ""
        lines = fresh_python.check(code, env=env, unset=() if appdata is not None else ("APPDATA",)).splitlines()
        return lines[:-1], json.loads(lines[-1]), fill

    return load


def blocked_appdata(tmp_path):
    (tmp_path / "blocker").write_text("a file where the data folder's parent should be")


def existing_data_folder(tmp_path):
    (tmp_path / "appdata" / "VantrelTools").mkdir(parents=True)
    (tmp_path / "appdata" / "VantrelTools" / "User_Materials.json").write_bytes(b"{ not read at load")


@pytest.mark.parametrize("arrange, appdata, console, names", [
    pytest.param(None, "{tmp}/appdata/Roaming", [], paths(
        APP_DATA_DIR="{tmp}/appdata/Roaming", VANTREL_DATA_FOLDER="{tmp}/appdata/Roaming/VantrelTools",
        USER_MATERIALS_PATH="{tmp}/appdata/Roaming/VantrelTools/User_Materials.json"), id="APPDATA set"),
    pytest.param(existing_data_folder, "{tmp}/appdata", [], paths(
        APP_DATA_DIR="{tmp}/appdata", VANTREL_DATA_FOLDER="{tmp}/appdata/VantrelTools",
        USER_MATERIALS_PATH="{tmp}/appdata/VantrelTools/User_Materials.json"), id="data folder exists"),
    pytest.param(None, "", [APPDATA_WARNING], paths(
        APP_DATA_DIR="{home}", VANTREL_DATA_FOLDER="{home}/VantrelTools",
        USER_MATERIALS_PATH="{home}/VantrelTools/User_Materials.json"), id="APPDATA empty"),
    pytest.param(None, None, [APPDATA_WARNING], paths(
        APP_DATA_DIR="{home}", VANTREL_DATA_FOLDER="{home}/VantrelTools",
        USER_MATERIALS_PATH="{home}/VantrelTools/User_Materials.json"), id="APPDATA missing"),
    pytest.param(blocked_appdata, "{tmp}/blocker", [
        "CRITICAL (materials): Failed to create APPDATA path: [Errno 20] Not a directory: "
        "'{tmp}/blocker/VantrelTools'. Falling back to HOME_DIR."], paths(
        APP_DATA_DIR="{tmp}/blocker", VANTREL_DATA_FOLDER="{tmp}/blocker/VantrelTools",
        HOME_DIR="{home}", USER_MATERIALS_PATH="{home}/User_Materials.json"), id="folder cannot be made"),
])
def test_data_folder_set_up_at_load(load_with, tmp_path, arrange, appdata, console, names):
    if arrange:
        arrange(tmp_path)

    lines, loaded, fill = load_with(appdata)

    assert lines == [line.format(tmp=tmp_path) for line in console]
    assert loaded == {name: fill(value) for name, value in names.items()}
    if loaded["HOME_DIR"] is None:
        assert os.path.isdir(loaded["VANTREL_DATA_FOLDER"])


def test_after_a_failed_set_up_the_file_lives_in_the_home_folder(load_with, tmp_path):
    blocked_appdata(tmp_path)

    lines, result, fill = load_with("{tmp}/blocker", code="""
        import json
        import materials
        ok, message = materials.save_user_material_db({"Oak (user)": {}})
        print(json.dumps([ok, message, materials.load_user_material_db()]))
    """)

    assert result == [True, "Materials saved successfully.", {"Oak (user)": {}}]
    assert (tmp_path / "home" / "User_Materials.json").read_bytes() == \
        '{\n    "Oak (user)": {}\n}'.replace("\n", os.linesep).encode()
    assert not (tmp_path / "home" / "VantrelTools").exists()
