"""Where the settings file lies, and what the module needs to load; each case
in a new interpreter, as the host would load the module."""

import json
import os

import machine_limits
import pytest

ADDIN_FOLDER = os.path.dirname(os.path.realpath(machine_limits.__file__))

SHOW_PATH = """
    import json, machine_limits
    print(json.dumps(machine_limits._get_settings_path()))
"""


@pytest.mark.parametrize("appdata", [
    pytest.param("roaming", id="folder there"),
    pytest.param(os.path.join("users", "ann", "roaming"), id="parents missing"),
])
def test_file_in_the_data_folder_that_a_load_creates(fresh_python, tmp_path, appdata):
    appdata = str(tmp_path / appdata)
    path = json.loads(fresh_python.check(SHOW_PATH, env={"APPDATA": appdata}))
    assert path == os.path.join(appdata, "VantrelTools", "machine_settings.json")
    assert os.listdir(os.path.dirname(path)) == []


@pytest.mark.parametrize("appdata", [
    pytest.param("", id="APPDATA empty"),
    pytest.param(None, id="APPDATA missing"),
    pytest.param(os.path.join("a_file", "roaming"), id="data folder cannot be made"),
])
def test_file_beside_the_module(fresh_python, tmp_path, appdata):
    (tmp_path / "a_file").write_text("")
    if appdata is None:
        output = fresh_python.check(SHOW_PATH, unset=["APPDATA"])
    else:
        output = fresh_python.check(SHOW_PATH, env={"APPDATA": appdata and str(tmp_path / appdata)})
    assert json.loads(output) == os.path.join(ADDIN_FOLDER, "machine_settings.json")


@pytest.mark.parametrize("missing", ["core", "fusion", "cam"])
def test_module_does_not_load_without_a_host_package(fresh_python, tmp_path, missing):
    host = tmp_path / "host" / "adsk"
    host.mkdir(parents=True)
    (host / "__init__.py").write_text("")
    for package in {"core", "fusion", "cam"} - {missing}:
        (host / f"{package}.py").write_text("")
    result = fresh_python.run("import machine_limits", path=[ADDIN_FOLDER, str(tmp_path / "host")])
    assert result.returncode != 0
    assert f"ModuleNotFoundError: No module named 'adsk.{missing}'" in result.stderr
