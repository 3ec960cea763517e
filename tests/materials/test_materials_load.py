"""Reading the user preset file: what each kind of file gives."""

import stat

import pytest

import materials

NOT_AN_OBJECT = "Warning (materials): User_Materials.json does not contain a valid dictionary. Returning empty.\n"
CORRUPTED = "Warning (materials): User_Materials.json is corrupted. Returning empty.\n"



@pytest.mark.parametrize("contents, console", [
    pytest.param(None, "", id="missing"),
    pytest.param(b"{}", "", id="empty object"),
    pytest.param(b"", CORRUPTED, id="empty file"),
    pytest.param(b'{"ABS": {"Milling": {"Vc": 250}},}', CORRUPTED, id="broken JSON"),
    pytest.param(b'[["ABS", {}]]', NOT_AN_OBJECT, id="array"),
    pytest.param(b"42", NOT_AN_OBJECT, id="number"),
    pytest.param(b'"ABS"', NOT_AN_OBJECT, id="text"),
    pytest.param(b"null", NOT_AN_OBJECT, id="null"),
    pytest.param(b'{"\xff": {}}',
                 "Error reading User_Materials.json: 'utf-8' codec can't decode byte 0xff in position 2: "
                 "invalid start byte\n", id="not UTF-8"),
])
def test_a_file_that_holds_no_presets_gives_an_empty_dictionary(user_file, capsys, contents, console):
    if contents is not None:
        user_file.write_bytes(contents)

    assert materials.load_user_material_db() == {}
    assert capsys.readouterr().out == console


def test_presets_come_back_in_file_order_whatever_the_line_breaks(user_file, capsys):
    user_file.write_bytes(b'{\r\n    "Zinc": {"Milling": {"Vc": 90.0, "fz": 0.04}},\r\n'
                          b'    "\\u00c4pfelholz": {"Drilling": {"Vc": 200, "fn_tiers": [[2, 0.07]]}}\n}')

    presets = materials.load_user_material_db()

    assert list(presets) == ["Zinc", "\u00c4pfelholz"]
    assert repr(presets["\u00c4pfelholz"]) == repr({"Drilling": {"Vc": 200, "fn_tiers": [[2, 0.07]]}})
    assert capsys.readouterr().out == ""


def test_a_folder_in_the_files_place_is_reported_as_unreadable(user_file, capsys):
    user_file.mkdir()

    assert materials.load_user_material_db() == {}
    assert capsys.readouterr().out == f"Error reading User_Materials.json: [Errno 21] Is a directory: '{user_file}'\n"


@pytest.mark.permissions
def test_a_file_without_read_permission_is_reported_as_unreadable(user_file, capsys):
    user_file.write_text("{}")
    user_file.chmod(0)
    try:
        assert materials.load_user_material_db() == {}
    finally:
        user_file.chmod(stat.S_IRUSR | stat.S_IWUSR)
    assert capsys.readouterr().out == f"Error reading User_Materials.json: [Errno 13] Permission denied: '{user_file}'\n"
