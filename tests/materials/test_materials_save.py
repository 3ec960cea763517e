"""Saving the user presets: the file's exact form, and what a failed save
leaves behind (nothing changed)."""

import os
import re
import stat

import pytest

import materials

SAVED = "Materials saved successfully."
OLD_FILE = b'{\n    "Old preset": {}\n}'


def file_bytes(text):
    """The file form of `text`: the platform's line breaks, ASCII."""
    return text.replace("\n", os.linesep).encode("ascii")


def folder_state(folder):
    """Every path below `folder` with its bytes (none for a folder)."""
    return {str(path.relative_to(folder)): None if path.is_dir() else path.read_bytes()
            for path in sorted(folder.rglob("*"))}


def test_saved_file_has_the_exact_form_and_reads_back(user_file, capsys):
    presets = {
        "Gusseisen Gr\u00fcn": {
            "Drilling": {"Vc": 20, "fn_tiers": [(2.0, 0.03), (4.0, 0.06)]},
            "Tapping": {"Vc": 8.0, "fn_is_pitch": True},
            "Milling": {"Vc": 100.0, "fz": 1e-05},
        },
        'Form "B" \\ \U0001d538': {"Drilling": {"Vc": 150.0, "fn_tiers": []}, "Tapping": {}},
    }

    assert materials.save_user_material_db(presets) == (True, SAVED)

    assert user_file.read_bytes() == file_bytes(r'''{
    "Gusseisen Gr\u00fcn": {
        "Drilling": {
            "Vc": 20,
            "fn_tiers": [
                [
                    2.0,
                    0.03
                ],
                [
                    4.0,
                    0.06
                ]
            ]
        },
        "Tapping": {
            "Vc": 8.0,
            "fn_is_pitch": true
        },
        "Milling": {
            "Vc": 100.0,
            "fz": 1e-05
        }
    },
    "Form \"B\" \\ \ud835\udd38": {
        "Drilling": {
            "Vc": 150.0,
            "fn_tiers": []
        },
        "Tapping": {}
    }
}''')
    loaded = materials.load_user_material_db()
    assert list(loaded) == list(presets)
    assert loaded["Gusseisen Gr\u00fcn"]["Drilling"]["fn_tiers"] == [[2.0, 0.03], [4.0, 0.06]]
    assert loaded['Form "B" \\ \U0001d538'] == {"Drilling": {"Vc": 150.0, "fn_tiers": []}, "Tapping": {}}
    assert capsys.readouterr().out == ""


def test_saving_an_empty_dictionary_writes_an_empty_object(user_file, capsys):
    user_file.write_bytes(OLD_FILE)

    assert materials.save_user_material_db({}) == (True, SAVED)

    assert user_file.read_bytes() == b"{}"
    assert materials.load_user_material_db() == {}
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("data", [[("ABS", {})], None, '{"ABS": {}}'], ids=["list of pairs", "None", "JSON text"])
def test_only_a_dictionary_is_saved(user_file, data):
    user_file.write_bytes(OLD_FILE)

    assert materials.save_user_material_db(data) == (False, "Data to save must be a dictionary.")
    assert folder_state(user_file.parent) == {"User_Materials.json": OLD_FILE}


def old_file(user_file):
    user_file.write_bytes(OLD_FILE)
    return user_file


def folder_in_the_files_place(user_file):
    user_file.mkdir()
    (user_file / "notes.txt").write_bytes(b"keep me")
    return user_file


def data_folder_gone(user_file):
    return user_file.parent / "VantrelTools" / "User_Materials.json"


def data_folder_is_a_file(user_file):
    (user_file.parent / "VantrelTools").write_bytes(b"not a folder")
    return user_file.parent / "VantrelTools" / "User_Materials.json"


def read_only_folder(user_file):
    user_file.write_bytes(OLD_FILE)
    user_file.parent.chmod(stat.S_IRUSR | stat.S_IXUSR)
    return user_file


def read_only_file(user_file):
    user_file.write_bytes(OLD_FILE)
    user_file.chmod(stat.S_IRUSR)
    return user_file


PRESET = {"ABS (user)": {"Milling": {"Vc": 250.0, "fz": 0.15}}}


# In the expected texts "…" stands for the rest of the name of the new file
# the save writes beside the user file.
@pytest.mark.parametrize("arrange, data, message", [
    pytest.param(old_file, {"ABS (user)": {"Milling": {"fz": {0.15}}}},
                 "Could not write User_Materials.json.\nError: Object of type set is not JSON serializable",
                 id="value the writer cannot write"),
    pytest.param(folder_in_the_files_place, PRESET,
                 "Could not write User_Materials.json.\nError: [Errno 21] Is a directory: '{path}'",
                 id="folder in the file's place"),
    pytest.param(data_folder_gone, PRESET,
                 "Could not write User_Materials.json.\nError: [Errno 2] No such file or directory: '{path}…'",
                 id="data folder gone"),
    pytest.param(data_folder_is_a_file, PRESET,
                 "Could not write User_Materials.json.\nError: [Errno 20] Not a directory: '{path}…'",
                 id="data folder is a file"),
    pytest.param(read_only_folder, PRESET,
                 "Permission denied writing to:\n{path}\nError: [Errno 13] Permission denied: '{path}…'",
                 id="read-only folder", marks=pytest.mark.permissions),
    pytest.param(read_only_file, PRESET,
                 "Permission denied writing to:\n{path}\nError: [Errno 13] Permission denied: '{path}'",
                 id="read-only file", marks=pytest.mark.permissions),
])
def test_failed_save_reports_and_changes_nothing(user_file, monkeypatch, arrange, data, message):
    path = arrange(user_file)
    monkeypatch.setattr(materials, "USER_MATERIALS_PATH", str(path))
    before = folder_state(user_file.parent)
    try:
        ok, text = materials.save_user_material_db(data)
    finally:
        user_file.parent.chmod(stat.S_IRWXU)
    assert not ok
    assert re.fullmatch(re.escape(message.format(path=path)).replace("…", "[^'/]*"), text), text
    assert folder_state(user_file.parent) == before


def test_save_failing_half_way_leaves_the_old_file(fresh_python, tmp_path):
    pytest.importorskip("resource")
    data_folder = tmp_path / "appdata" / "VantrelTools"
    data_folder.mkdir(parents=True)
    (data_folder / "User_Materials.json").write_bytes(OLD_FILE)

    # The file-size limit stops the new file's write after its first bytes.
    out = fresh_python.check("""
        import resource, signal
        import materials
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (64, 64))
        presets = {"Preset %d" % n: {"Milling": {"Vc": 100.0, "fz": 0.05}} for n in range(50)}
        print(materials.save_user_material_db(presets))
    """, env={"APPDATA": str(tmp_path / "appdata")})

    path = data_folder / "User_Materials.json"
    assert out == repr((False, f"Could not write User_Materials.json.\nError: [Errno 27] File too large: '{path}'")) + "\n"
    assert folder_state(data_folder) == {"User_Materials.json": OLD_FILE}


@pytest.mark.parametrize("contents", [
    b'{"My steel": {"Drilling": {"Vc": 12,}}}', b'["My steel"]', b'{"M\xfcller steel": {}}', b"",
], ids=["broken JSON", "not an object", "not UTF-8", "empty"])
def test_save_keeps_a_file_it_could_not_read_beside_it(user_file, capsys, contents):
    user_file.write_bytes(contents)

    assert materials.save_user_material_db(PRESET) == (True, SAVED)

    state = folder_state(user_file.parent)
    kept = [name for name in state if name != "User_Materials.json"]
    assert len(kept) == 1 and re.fullmatch(r"User_Materials\.json\.unreadable-\d{8}-\d{6}", kept[0]), kept
    assert state[kept[0]] == contents
    assert state["User_Materials.json"] == file_bytes(
        '{\n    "ABS (user)": {\n        "Milling": {\n            "Vc": 250.0,\n            "fz": 0.15\n        }\n    }\n}')
    assert capsys.readouterr().out == ""


def test_save_replaces_a_readable_file_without_keeping_it(user_file):
    user_file.write_bytes(OLD_FILE)

    assert materials.save_user_material_db({}) == (True, SAVED)
    assert folder_state(user_file.parent) == {"User_Materials.json": b"{}"}


@pytest.mark.parametrize("name", [
    "Gr\u00fcn.json",
    os.fsdecode(b"\xff-presets.json"),  # a name in no valid UTF-8, as POSIX allows
], ids=["non-ASCII", "not UTF-8"])
def test_any_name_the_interpreter_can_open_saves_and_loads(tmp_path, monkeypatch, name):
    path = os.path.join(str(tmp_path), name)
    monkeypatch.setattr(materials, "USER_MATERIALS_PATH", path)
    assert materials.save_user_material_db(PRESET) == (True, SAVED)
    assert materials.load_user_material_db() == PRESET
    assert os.listdir(tmp_path) == [name]
