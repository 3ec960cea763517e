"""The local tool-library listing, the setup folders operations go into, and
the diameter text of operation names."""

import glob
import os

import pytest

import cam_core
from adsk.cam import Operations
from builder_support import texts
from testkit import host

NO_APPDATA = "Error: Could not find APPDATA environment variable."
FOLDER_FAILED = "CRITICAL ERROR: Failed to create folder (as operation):\n"


def local_library_folder(appdata):
    return appdata / "Autodesk" / "CAM360" / "libraries" / "Local"


class TestToolLibraries:
    def test_every_json_file_below_the_folder_by_its_relative_path(self, host_state, appdata):
        local = local_library_folder(appdata)
        for relative in ("Mill.json", "Shop/Drills.json", "Shop/Old/Taps 2019.json", "notes.txt",
                         ".hidden.json", ".cache/Cached.json", "Looks Like.json/Inner.json"):
            (local / relative).parent.mkdir(parents=True, exist_ok=True)
            (local / relative).write_text("{}")

        libraries = cam_core._get_local_tool_libraries(host_state.ui)

        assert sorted(libraries.items()) == [(name, name) for name in sorted(
            ["Mill.json", "Shop/Drills.json", "Shop/Old/Taps 2019.json", "Looks Like.json/Inner.json"])]
        assert texts(host_state.ui) == []

    def test_an_empty_folder_lists_nothing_silently(self, host_state, appdata):
        local_library_folder(appdata).mkdir(parents=True)

        assert cam_core._get_local_tool_libraries(host_state.ui) == {}
        assert texts(host_state.ui) == []

    @pytest.mark.parametrize("value", [None, ""], ids=["unset", "empty"])
    @pytest.mark.parametrize("with_ui", [True, False], ids=["ui", "no ui"])
    def test_without_appdata(self, host_state, monkeypatch, value, with_ui):
        if value is None:
            monkeypatch.delenv("APPDATA", raising=False)
        else:
            monkeypatch.setenv("APPDATA", value)

        assert cam_core._get_local_tool_libraries(host_state.ui if with_ui else None) == {}
        assert texts(host_state.ui) == ([NO_APPDATA] if with_ui else [])

    def test_a_missing_library_folder_is_named(self, host_state, appdata):
        assert cam_core._get_local_tool_libraries(host_state.ui) == {}
        assert texts(host_state.ui) == [
            "Error: Library path does not exist:\n" + str(local_library_folder(appdata))]

    @pytest.mark.parametrize("with_ui", [True, False], ids=["ui", "no ui"])
    def test_a_failing_search_lists_nothing(self, host_state, appdata, monkeypatch, with_ui):
        local_library_folder(appdata).mkdir(parents=True)
        (local_library_folder(appdata) / "Mill.json").write_text("{}")

        def unreadable(*args, **kwargs):
            raise PermissionError("the library folder cannot be read")
        monkeypatch.setattr(glob, "glob", unreadable)

        assert cam_core._get_local_tool_libraries(host_state.ui if with_ui else None) == {}
        if with_ui:
            [text] = texts(host_state.ui)
            assert text.startswith("Failed to search for tool libraries:\nTraceback (most recent call last):\n")
            assert text.endswith("PermissionError: the library folder cannot be read\n")
        else:
            assert texts(host_state.ui) == []


def write_libraries(local, *relatives):
    for relative in relatives:
        (local / relative).parent.mkdir(parents=True, exist_ok=True)
        (local / relative).write_text("{}")


def link(path, target):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.symlink_to(target)


class TestToolLibraryFolderNames:
    @pytest.mark.parametrize("folder_name", ["Jo [Work]", "Shop*", "a?b", "[!x] 50%", "[]"])
    def test_the_folder_path_is_taken_as_written(self, host_state, tmp_path, monkeypatch, folder_name):
        appdata = tmp_path / folder_name
        monkeypatch.setenv("APPDATA", str(appdata))
        write_libraries(local_library_folder(appdata), "Mill.json", "Shop [old]/Taps.json", "[T] drills.json")

        libraries = cam_core._get_local_tool_libraries(host_state.ui)

        assert sorted(libraries.items()) == [(name, name) for name in
                                             ["Mill.json", "Shop [old]/Taps.json", "[T] drills.json"]]
        assert texts(host_state.ui) == []

    def test_the_order_is_that_of_the_recursive_pattern_search(self, host_state, appdata):
        local = local_library_folder(appdata)
        write_libraries(local, "b.json", "a.json", "Shop/z.json", "Shop/Old/y.json", "Shop/Old/x.json",
                        "Mill/c.json", "Mill/Deep/Deeper/d.json", "e.json")
        found = glob.glob(os.path.join(glob.escape(str(local)), "**", "*.json"), recursive=True)

        libraries = cam_core._get_local_tool_libraries(host_state.ui)

        assert list(libraries) == [os.path.relpath(path, local) for path in found]


class TestToolLibraryLinks:
    """Each folder is searched once, whichever links lead to it again."""

    @pytest.mark.parametrize("links, listed", [
        ({"loopA": "."}, []),
        ({"loopA": ".", "loopB": "."}, []),
        ({"Shop/back": ".."}, []),
        ({"Shop/Old/up": "../..", "Shop/Old/here": "."}, []),
        ({"Alias": "Shop"}, []),
        ({"zAlias": "Shop/Old", "Alias": "Shop"}, []),
        ({"Ext": "{outside}"}, ["Ext/Outside.json"]),
        ({"Ext": "{outside}", "{outside}/back": "{local}", "{outside}/again": "."}, ["Ext/Outside.json"]),
        ({"Visible": ".archive"}, ["Visible/Archived.json"]),
        ({"Linked.json": "{outside}/Outside.json", "Broken.json": "{outside}/none.json",
          "Gone": "{outside}/none"}, ["Linked.json"]),
    ], ids=["a loop to the folder", "two loops", "a loop from a subfolder", "loops from deep down",
            "a link to a subfolder", "links to two subfolders", "a link into a distinct folder",
            "loops from the linked folder", "a link into a hidden folder", "links to files"])
    @pytest.mark.parametrize("links_first", [True, False], ids=["links made first", "links made last"])
    def test_each_library_is_listed_once_under_its_own_path(self, host_state, appdata, tmp_path,
                                                            links, listed, links_first):
        local = local_library_folder(appdata)
        outside = tmp_path / "outside"
        places = {"{local}": str(local), "{outside}": str(outside)}

        def place(text):
            for key, value in places.items():
                text = text.replace(key, value)
            return text

        def make_links():
            for name, target in links.items():
                link(local / place(name), place(target))

        local.mkdir(parents=True)
        if links_first:
            make_links()
        write_libraries(local, "Mill.json", "Shop/Drills.json", "Shop/Old/Taps.json", ".archive/Archived.json")
        write_libraries(outside, "Outside.json")
        if not links_first:
            make_links()

        libraries = cam_core._get_local_tool_libraries(host_state.ui)

        assert sorted(libraries.items()) == [(name, name) for name in sorted(
            ["Mill.json", "Shop/Drills.json", "Shop/Old/Taps.json"] + listed)]
        assert texts(host_state.ui) == []

    def test_a_folder_two_links_lead_to_is_listed_under_the_first_in_the_search(self, host_state, appdata,
                                                                                tmp_path):
        local = local_library_folder(appdata)
        write_libraries(tmp_path / "outside", "Outside.json")
        for name in ("First", "Second"):
            link(local / name, tmp_path / "outside")
        first = next(entry.name for entry in os.scandir(local))

        libraries = cam_core._get_local_tool_libraries(host_state.ui)

        assert libraries == {f"{first}/Outside.json": f"{first}/Outside.json"}


@pytest.fixture
def setup(host_state):
    return host.add_setup(host_state.cam, active=True)


class TestSetupFolders:
    @pytest.mark.parametrize("name, folder_name", [
        ("Drilling", "Drilling"),
        ("Tapping (H6)", "Tapping H6"),
        ("Tapping (2B)", "Tapping 2B"),
        ("Chamfer: 45\u00b0 [Top]", "Chamfer- 45 [Top]"),
        ("Dir {} (A:B)", "Dir {} A-B"),
    ])
    def test_a_new_folder_gets_the_cleaned_name(self, setup, name, folder_name):
        operations = cam_core._get_folder_ops_list(setup, name)

        [folder] = setup.operations
        assert (folder.strategy, folder.name) == ("folder", folder_name)
        assert operations == folder.operations

    def test_an_existing_folder_is_reused(self, setup):
        host.add_existing(setup.operations, "drill", "Tapping 2B")
        first = host.add_existing(setup.operations, "folder", "Tapping 2B")
        host.add_existing(setup.operations, "folder", "Tapping 2B")

        assert cam_core._get_folder_ops_list(setup, "Tapping (2B)") == first.operations
        assert host.count("Operations.createInput") == 0
        assert len(setup.operations) == 3

    @pytest.mark.parametrize("existing", [("drill", "Drilling"), ("folder", "drilling")],
                             ids=["an operation of that name", "a folder differing in case"])
    def test_only_a_folder_of_exactly_that_name_is_reused(self, setup, existing):
        host.add_existing(setup.operations, *existing)

        operations = cam_core._get_folder_ops_list(setup, "Drilling")

        created = setup.operations.item(1)
        assert (created.strategy, created.name) == ("folder", "Drilling")
        assert operations == created.operations

    def test_a_folder_the_host_does_not_make_leaves_the_operations_in_the_setup(self, host_state, setup):
        host.answer(Operations, "add", None)

        assert cam_core._get_folder_ops_list(setup, "Drilling") == setup.operations
        assert host_state.ui.messages == []

    @pytest.mark.parametrize("member", ["createInput", "add"])
    def test_a_failing_host_call_is_reported_and_the_setup_takes_the_operations(self, host_state, setup, member):
        host.fail(Operations, member)

        assert cam_core._get_folder_ops_list(setup, "Dir {} (A:B)") == setup.operations

        [text] = texts(host_state.ui)
        assert text.startswith(FOLDER_FAILED + "Dir {} (A:B)\n\nTraceback (most recent call last):\n")
        assert text.endswith(f"adsk._host.HostError: injected fault in {member}\n")

    @pytest.mark.parametrize("break_host", [host.app_get_returns_none, host.app_get_raises],
                             ids=["no application", "application fails"])
    def test_a_failure_without_a_user_interface_still_returns_the_setup(self, host_state, setup, break_host):
        host.fail(Operations, "add")
        break_host()

        assert cam_core._get_folder_ops_list(setup, "Drilling") == setup.operations
        assert host_state.ui.messages == []


class TestDiameterText:
    @pytest.mark.parametrize("units, dia_cm, text", [
        ("mm", 0.68, "6.80mm"),
        ("mm", 1.0, "10.00mm"),
        ("cm", 1.0, "10.00mm"),
        ("m", 2.5, "25.00mm"),
        ("In", 0.635, "6.35mm"),
        ("in", 0.635, "0.250in"),
        ("in", 2.54, "1.000in"),
        ("in", 0.3175, "0.125in"),
        ("mm", 0.0125, "0.12mm"),      # 0.125 mm: to the even digit
        ("mm", 0.0015, "0.01mm"),      # 0.015 is stored just below the half
        ("mm", 2, "20.00mm"),
    ])
    def test_in_the_document_unit(self, units, dia_cm, text):
        host.install(units=units)

        assert cam_core._fmt_dia(dia_cm) == text

    def test_the_unit_is_read_at_each_call(self, host_state):
        first = cam_core._fmt_dia(0.635)
        host.change(host_state.app.activeProduct.unitsManager, "defaultLengthUnits", "in")

        assert (first, cam_core._fmt_dia(0.635)) == ("6.35mm", "0.250in")

    def test_no_active_product_raises_to_the_caller(self, host_state):
        host.change(host_state.app, "activeProduct", None)

        with pytest.raises(AttributeError):
            cam_core._fmt_dia(1.0)
