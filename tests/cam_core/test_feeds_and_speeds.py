"""Spindle speed and feeds from the preset within the machine limits, the
feed-tier lookup, and the heights from the machine settings."""

import os
from pathlib import Path

import pytest

import cam_core
from builder_support import HEIGHT_WRITES, library_tool, preset, texts, write_settings
from testkit import host, libraries as lib

FAILED_PREFIX = "CAM Operation (Apply Feeds/Speeds) Failed:\n"


@pytest.fixture
def setup(host_state, appdata):
    return host.add_setup(host_state.cam, active=True)


def apply(setup, ui, entry, section, material=None, strategy=None):
    """The writes that _apply_feeds_and_speeds makes on a fresh input, with
    the tool of a library entry."""
    strategy = strategy or ("drill" if section in ("Drilling", "Tapping") else "bore")
    tool = library_tool(Path(os.environ["APPDATA"]), entry)
    operation_input = setup.operations.createInput(strategy)
    cam_core._apply_feeds_and_speeds(operation_input, tool, preset() if material is None else material, section, ui)
    return operation_input.parameter_writes


def unpacking_error(tier):
    """The interpreter's own text for a tier that is not a pair (it differs
    between interpreter versions)."""
    try:
        max_dia, fn = tier
    except ValueError as error:
        return str(error)


class UnreadableTier:
    def __iter__(self):
        raise TypeError("the tier cannot be read")


DRILL_68 = lib.drill(6.8)
MILL_10 = lib.flat_end_mill(10.0, flutes=3)


class TestFeedTiers:
    @pytest.mark.parametrize("tiers, dia_mm, expected", [
        ([(2, 0.03), (4, 0.07)], 3.0, 0.07),
        ([(2, 0.03), (4, 0.07)], 4.0, 0.07),   # the limit is inclusive
        ([(2, 0.03), (4, 0.07)], 5.0, 0.07),   # past every tier: the last
        ([(10, 0.16), (4, 0.07)], 3.0, 0.16),  # walked in stored order
        ([[2, 1], [4, 2]], 1.0, 1),            # the feed as stored
        ([], 3.0, 0.1),
    ])
    def test_lookup(self, tiers, dia_mm, expected, capsys):
        result = cam_core._get_feed_for_dia(tiers, dia_mm)

        assert result == expected and type(result) is type(expected)
        assert capsys.readouterr().out == ""

    @pytest.mark.parametrize("tiers, error", [
        ([(2, 0.03, 1)], unpacking_error((2, 0.03, 1))),
        ([(2,)], unpacking_error((2,))),
        ([UnreadableTier()], "the tier cannot be read"),
        ([("big", 0.2)], "'<=' not supported between instances of 'float' and 'str'"),
        (7, "'int' object is not iterable"),
    ])
    def test_unusable_tiers_give_the_fallback_and_a_console_line(self, tiers, error, capsys):
        assert cam_core._get_feed_for_dia(tiers, 3.0) == 0.1
        assert capsys.readouterr().out == f"Error in _get_feed_for_dia: {error}\n"


class TestWorkedExamples:
    def test_drilling_with_a_68_mm_drill(self, setup, host_state):
        assert apply(setup, host_state.ui, DRILL_68, "Drilling") == [
            ("tool_spindleSpeed", "8192.0"),
            ("tool_useFeedPerRevolution", "true"),
            ("tool_feedPerRevolution", "0.16 mm"),
            ("tool_feedPlunge", "1310.72 mm/min"),
        ]

    def test_milling_with_a_10_mm_three_flute_mill(self, setup, host_state):
        assert apply(setup, host_state.ui, MILL_10, "Milling") == [
            ("tool_spindleSpeed", "9549.0"),
            ("tool_feedCutting", "2864.7000000000003 mm/min"),
            ("tool_feedPlunge", "954.9000000000001 mm/min"),
        ]
        assert texts(host_state.ui) == []

    def test_tapping_writes_the_speed_only(self, setup, host_state):
        assert apply(setup, host_state.ui, lib.tap(8, 1.25), "Tapping") == [("tool_spindleSpeed", "995.0")]


class TestMachineLimits:
    @pytest.mark.parametrize("max_rpm, speed_text", [
        (12000, "8192.0"),
        (8192, "8192.0"),      # equal: the computed value stays
        (8192.0, "8192.0"),
        (8000, "8000"),        # capped: the limit's own type
        (8000.5, "8000.5"),
    ])
    def test_spindle_limit(self, setup, host_state, appdata, max_rpm, speed_text):
        write_settings(appdata, max_spindle_rpm=max_rpm)

        assert apply(setup, host_state.ui, DRILL_68, "Drilling")[0] == ("tool_spindleSpeed", speed_text)

    def test_a_capped_speed_keeps_the_limits_text(self, setup, host_state, appdata):
        material = preset()
        material["Drilling"]["Vc"] = 240

        assert apply(setup, host_state.ui, lib.drill(5.0), "Drilling", material)[0] == ("tool_spindleSpeed", "12000")

    def test_the_feed_limit_lowers_the_feed_per_revolution(self, setup, host_state, appdata):
        write_settings(appdata, max_feed_mmpm=1000)

        assert apply(setup, host_state.ui, DRILL_68, "Drilling")[2:] == [
            ("tool_feedPerRevolution", "0.1220703125 mm"),
            ("tool_feedPlunge", "1000.0 mm/min"),
        ]

    def test_the_feed_limit_caps_milling_feeds(self, setup, host_state, appdata):
        write_settings(appdata, max_feed_mmpm=2000)

        assert apply(setup, host_state.ui, MILL_10, "Milling")[1:] == [
            ("tool_feedCutting", "2000 mm/min"),
            ("tool_feedPlunge", "666.6666666666666 mm/min"),
        ]

    @pytest.mark.parametrize("members, speed, per_revolution, plunge", [
        ({"max_feed_mmpm": None}, "12000", "0.11 mm", "1320.0 mm/min"),
        ({"max_feed_mmpm": "slow"}, "12000", "0.11 mm", "1320.0 mm/min"),
        ({"max_feed_mmpm": False}, "12000", "0.11 mm", "1320.0 mm/min"),
        ({"max_spindle_rpm": "fast", "max_feed_mmpm": 1000}, "15279.0", "0.06544930950978467 mm", "1000.0 mm/min"),
        ({"max_spindle_rpm": None, "max_feed_mmpm": 1000}, "15279.0", "0.06544930950978467 mm", "1000.0 mm/min"),
        ({"max_spindle_rpm": True, "max_feed_mmpm": 1000}, "15279.0", "0.06544930950978467 mm", "1000.0 mm/min"),
        ({"max_spindle_rpm": [8000], "max_feed_mmpm": 1000}, "15279.0", "0.06544930950978467 mm", "1000.0 mm/min"),
        ({"max_spindle_rpm": "fast", "max_feed_mmpm": None}, "15279.0", "0.11 mm", "1680.69 mm/min"),
    ], ids=["null feed", "text feed", "flag feed", "text speed", "null speed", "flag speed", "list speed",
            "neither"])
    def test_an_unusable_limit_caps_nothing_of_its_kind_and_the_other_still_caps(
            self, setup, host_state, appdata, members, speed, per_revolution, plunge):
        write_settings(appdata, **members)
        material = preset()
        material["Drilling"]["Vc"] = 240  # 15279.0 rpm uncapped with a 5 mm drill

        assert apply(setup, host_state.ui, lib.drill(5.0), "Drilling", material) == [
            ("tool_spindleSpeed", speed),
            ("tool_useFeedPerRevolution", "true"),
            ("tool_feedPerRevolution", per_revolution),
            ("tool_feedPlunge", plunge),
        ]
        assert texts(host_state.ui) == []

    @pytest.mark.parametrize("section, values, entry, expected", [
        ("Drilling", {"Vc": 240, "fn_tiers": [(10, 1)]}, lib.drill(5.0), [
            ("tool_spindleSpeed", "12000"), ("tool_useFeedPerRevolution", "true"),
            ("tool_feedPerRevolution", "1 mm"), ("tool_feedPlunge", "12000 mm/min")]),
        ("Milling", {"Vc": 240, "fz": 1}, lib.flat_end_mill(5.0, flutes=3), [
            ("tool_spindleSpeed", "12000"), ("tool_feedCutting", "36000 mm/min"),
            ("tool_feedPlunge", "12000.0 mm/min")]),
    ], ids=["drilling", "milling"])
    def test_whole_numbers_stay_whole_until_divided(self, setup, host_state, appdata, section, values, entry,
                                                    expected):
        write_settings(appdata, max_feed_mmpm=999999)

        assert apply(setup, host_state.ui, entry, section, {section: values}) == expected

    def test_without_machine_limits_nothing_is_capped(self, setup, host_state, no_machine_limits):
        material = preset()
        material["Drilling"]["Vc"] = 240

        assert apply(setup, host_state.ui, lib.drill(5.0), "Drilling", material)[0] == ("tool_spindleSpeed", "15279.0")

    def test_settings_are_read_afresh_at_each_call(self, setup, host_state, appdata):
        write_settings(appdata, max_spindle_rpm=8000)
        first = apply(setup, host_state.ui, DRILL_68, "Drilling")[0]
        write_settings(appdata, max_spindle_rpm=7000)

        assert (first, apply(setup, host_state.ui, DRILL_68, "Drilling")[0]) == (
            ("tool_spindleSpeed", "8000"), ("tool_spindleSpeed", "7000"))


class TestPresetGaps:
    @pytest.mark.parametrize("change, section, expected", [
        (lambda m: m.pop("Tapping"), "Tapping", []),
        (lambda m: m.update(Milling={}), "Milling", []),
        (lambda m: m["Drilling"].update(Vc=0), "Drilling", []),
        (lambda m: m["Drilling"].pop("Vc"), "Drilling", []),
        (lambda m: m["Drilling"].pop("fn_tiers"), "Drilling", [("tool_spindleSpeed", "8192.0")]),
        (lambda m: m["Drilling"].update(fn_tiers=[]), "Drilling", [("tool_spindleSpeed", "8192.0")]),
        (lambda m: m["Milling"].update(fz=0), "Milling", [("tool_spindleSpeed", "12000")]),
    ], ids=["no section", "empty section", "Vc 0", "no Vc", "no tiers", "empty tiers", "fz 0"])
    def test_silently_short(self, setup, host_state, change, section, expected):
        material = preset()
        change(material)
        record = DRILL_68 if section != "Milling" else lib.flat_end_mill(6.8)

        assert apply(setup, host_state.ui, record, section, material) == expected
        assert texts(host_state.ui) == []

    def test_any_other_section_gets_its_speed_only(self, setup, host_state):
        material = preset()
        material["Reaming"] = {"Vc": 175, "fn_tiers": [(10, 0.16)]}

        assert apply(setup, host_state.ui, DRILL_68, "Reaming", material) == [("tool_spindleSpeed", "8192.0")]

    def test_an_input_without_feed_per_revolution_still_gets_its_plunge(self, setup, host_state):
        host.remove_parameter(host_state.cam, "drill", "tool_feedPerRevolution")

        assert apply(setup, host_state.ui, DRILL_68, "Drilling") == [
            ("tool_spindleSpeed", "8192.0"), ("tool_feedPlunge", "1310.72 mm/min")]

    @pytest.mark.parametrize("section, missing, expected", [
        ("Drilling", "tool_useFeedPerRevolution", [
            ("tool_spindleSpeed", "8192.0"), ("tool_feedPlunge", "1310.72 mm/min")]),
        ("Drilling", "tool_feedPlunge", [
            ("tool_spindleSpeed", "8192.0"), ("tool_useFeedPerRevolution", "true"),
            ("tool_feedPerRevolution", "0.16 mm")]),
        ("Drilling", "tool_spindleSpeed", [
            ("tool_useFeedPerRevolution", "true"), ("tool_feedPerRevolution", "0.16 mm"),
            ("tool_feedPlunge", "1310.72 mm/min")]),
        ("Milling", "tool_feedCutting", [
            ("tool_spindleSpeed", "9549.0"), ("tool_feedPlunge", "954.9000000000001 mm/min")]),
        ("Milling", "tool_feedPlunge", [
            ("tool_spindleSpeed", "9549.0"), ("tool_feedCutting", "2864.7000000000003 mm/min")]),
    ])
    def test_a_parameter_the_input_lacks_is_passed_over(self, setup, host_state, section, missing, expected):
        strategy = "drill" if section == "Drilling" else "bore"
        host.remove_parameter(host_state.cam, strategy, missing)

        assert apply(setup, host_state.ui, DRILL_68 if section == "Drilling" else MILL_10, section) == expected
        assert texts(host_state.ui) == []

    @pytest.mark.parametrize("material, error", [
        (["Drilling"], "AttributeError: 'list' object has no attribute 'get'"),
        ({"Drilling": {"Vc": "fast", "fn_tiers": [(10, 0.16)]}}, "TypeError: Vc is not a number: 'fast'"),
        ({"Drilling": {"Vc": 175, "fn_tiers": [(10, "quick")]}}, "TypeError: fn is not a number: 'quick'"),
    ], ids=["not a dictionary", "text Vc", "text feed"])
    def test_unusable_presets_are_reported(self, setup, host_state, material, error):
        written = apply(setup, host_state.ui, DRILL_68, "Drilling", material)

        [text] = texts(host_state.ui)
        assert text.startswith(FAILED_PREFIX) and text.endswith(error + "\n")
        assert written == ([] if error.startswith(("Attr", "TypeError: Vc")) else [("tool_spindleSpeed", "8192.0")])

    def test_a_rejected_expression_is_reported_and_earlier_writes_stay(self, setup, host_state):
        host.reject_expression(host_state.cam, "tool_feedPerRevolution")

        written = apply(setup, host_state.ui, DRILL_68, "Drilling")

        assert written == [("tool_spindleSpeed", "8192.0"), ("tool_useFeedPerRevolution", "true")]
        [text] = texts(host_state.ui)
        assert text.startswith(FAILED_PREFIX)


class TestToolGaps:
    def test_a_tool_without_a_diameter_gets_nothing(self, setup, host_state):
        record = lib.tool(lib.DRILL, None, description="Mystery drill")

        assert apply(setup, host_state.ui, record, "Drilling") == []
        assert texts(host_state.ui) == ["Error: Tool 'Mystery drill' is missing 'tool_diameter' parameter."]

    @pytest.mark.parametrize("section", ["Drilling", "Milling"])
    @pytest.mark.parametrize("diameter_mm", [0.0, -6.8])
    def test_a_tool_of_no_width_gets_nothing_silently(self, setup, host_state, section, diameter_mm):
        record = lib.tool(lib.DRILL if section == "Drilling" else lib.FLAT_END_MILL, diameter_mm, flutes=3)

        assert apply(setup, host_state.ui, record, section) == []
        assert texts(host_state.ui) == []

    @pytest.mark.parametrize("flutes, message, cutting", [
        (None, "Warning: Could not find 'tool_numberOfFlutes' parameter for tool 'Mill'.\nDefaulting to 2 flutes.",
         "1909.8000000000002 mm/min"),
        (0, "Warning: Tool 'Mill' has 0 flutes.\nDefaulting to 2 flutes.", "1909.8000000000002 mm/min"),
        (-1.0, "Warning: Tool 'Mill' has -1.0 flutes.\nDefaulting to 2 flutes.", "1909.8000000000002 mm/min"),
        (4.0, None, "3819.6000000000004 mm/min"),
    ])
    def test_flute_count(self, setup, host_state, flutes, message, cutting):
        record = lib.tool(lib.FLAT_END_MILL, 10.0, flutes=flutes, description="Mill")

        written = apply(setup, host_state.ui, record, "Milling")

        assert written[1] == ("tool_feedCutting", cutting)
        assert texts(host_state.ui) == ([message] if message else [])

    def test_a_failing_flute_lookup_leaves_the_speed_only(self, setup, host_state, appdata):
        tool = library_tool(appdata, lib.flat_end_mill(10.0, description="Mill"))
        operation_input = setup.operations.createInput("bore")
        host.fail(tool, "parameters", from_call=2)  # the diameter is read, the flutes are not

        cam_core._apply_feeds_and_speeds(operation_input, tool, preset(), "Milling", host_state.ui)

        assert operation_input.parameter_writes == [("tool_spindleSpeed", "9549.0")]
        assert texts(host_state.ui) == [
            "Error accessing 'tool_numberOfFlutes' parameter for tool 'Mill':\ninjected fault in parameters"]


class TestHeights:
    def created_operation(self, setup):
        operation_input = setup.operations.createInput("drill")
        return setup.operations.add(operation_input)

    def test_the_default_heights(self, setup):
        operation = self.created_operation(setup)

        cam_core._apply_heights_from_settings(operation)

        assert operation.parameter_writes == HEIGHT_WRITES

    def test_the_stored_numbers_unchanged(self, setup, appdata):
        write_settings(appdata, clearance_height_mm=25, retract_height_mm=2.5)
        operation = self.created_operation(setup)

        cam_core._apply_heights_from_settings(operation)

        assert [w[1] for w in operation.parameter_writes] == ["'from stock top'", "25 mm", "'from stock top'", "2.5 mm"]

    def test_without_machine_limits_nothing_is_written(self, setup, no_machine_limits):
        operation = self.created_operation(setup)

        cam_core._apply_heights_from_settings(operation)

        assert operation.parameter_writes == []

    def test_a_missing_parameter_is_passed_over(self, setup, host_state):
        host.remove_parameter(host_state.cam, "drill", "clearanceHeight_offset", on="operation")
        operation = self.created_operation(setup)

        cam_core._apply_heights_from_settings(operation)

        assert [w[0] for w in operation.parameter_writes] == [
            "clearanceHeight_mode", "retractHeight_mode", "retractHeight_offset"]

    def test_a_rejected_write_ends_it_silently(self, setup, host_state):
        host.reject_expression(host_state.cam, "retractHeight_mode")
        operation = self.created_operation(setup)

        cam_core._apply_heights_from_settings(operation)

        assert operation.parameter_writes == HEIGHT_WRITES[:2]
        assert texts(host_state.ui) == []
