"""Bad input reaching the builders: an empty library, a preset or settings
whose values cannot be used. Each gets its message or fallback and the
builder goes on; nothing raises."""

import pytest

import cam_core
from builder_support import (names, open_library, preset, recognised, texts, threaded, through, write_settings,
                             written)
from testkit import libraries as lib

BUILDERS = {
    "drilling": lambda records, setup, library, material, ui: cam_core._helper_create_drilling_ops(
        records, setup, library, material, ui, setup.operations),
    "tap drills": lambda records, setup, library, material, ui: cam_core._helper_create_tap_drills(
        records, setup, library, material, ui, setup.operations),
    "tapping": lambda records, setup, library, material, ui: cam_core._helper_create_tapping_ops(
        records, setup, library, material, ui, setup.operations),
    "thread milling": lambda records, setup, library, material, ui: cam_core._helper_create_thread_milling_ops(
        records, setup, library, material, ui, setup.operations),
    "bore milling": lambda records, setup, library, material, ui: cam_core._helper_create_bore_milling_ops(
        records, setup, library, material, 15.0, None, ui, setup.operations),
}


@pytest.mark.parametrize("builder, messages", [
    ("drilling", ["Warning: No drill for \u23006.78mm found in selected library. Skipping those holes.",
                  "Warning: No drill for \u230020.00mm found in selected library. Skipping those holes."]),
    ("tap drills", []),  # the run tells of missing tap drills, by family
    ("tapping", ["Warning: Tool for M8x1.25 (\u00f88.00, P1.25) not found in selected library. Skipping Tapping."]),
    ("thread milling", ["Warning: No 'thread mill' tool found for Pitch 1.25 mm in selected library. Skipping M8x1.25."]),
    ("bore milling", []),
])
def test_an_empty_library_makes_nothing(host_state, appdata, builder, messages):
    setup, records = recognised(host_state, threaded("M8x1.25"), through(2.0))

    created = BUILDERS[builder](records, setup, open_library(appdata, []), preset(), host_state.ui)

    assert created.count == 0 and names(setup.operations) == []
    assert texts(host_state.ui) == messages


@pytest.mark.parametrize("change, error", [
    (lambda m: m["Drilling"].update(Vc="fast"), "TypeError: Vc is not a number: 'fast'"),
    (lambda m: m["Drilling"].update(fn_tiers=[(10, None)]), "TypeError: fn is not a number: None"),
], ids=["text cutting speed", "feed of none"])
def test_an_unusable_preset_value_is_told_per_operation_and_the_operations_made(host_state, appdata, change,
                                                                                error):
    material = preset()
    change(material)
    setup, records = recognised(host_state, through(0.68))

    created = BUILDERS["drilling"](records, setup, open_library(appdata, [lib.spot_drill(10), lib.drill(6.8)]),
                                   material, host_state.ui)

    assert names(created) == ["Center Drill (Normal Holes)", "Drill \u23006.80mm"]
    assert [text.split("\n")[0] for text in texts(host_state.ui)] == ["CAM Operation (Apply Feeds/Speeds) Failed:"] * 2
    assert all(text.endswith(error + "\n") for text in texts(host_state.ui))


def test_a_preset_without_sections_gives_operations_without_speeds(host_state, appdata):
    setup, records = recognised(host_state, through(2.0))

    created = BUILDERS["bore milling"](records, setup, open_library(appdata, [lib.flat_end_mill(12)]), {},
                                       host_state.ui)

    assert created.count == 2 and all(written(op, "tool_spindleSpeed") is None for op in created)
    assert texts(host_state.ui) == []


@pytest.mark.parametrize("members, peck, heights", [
    ({"max_spindle_rpm": "fast", "clearance_height_mm": "high"}, "3.0 mm", False),
    ({"peck_depth_tiers": "deep"}, None, True),
    ({"peck_depth_tiers": [{"min_dia_mm": 0.0, "peck_mm": 1.0}]}, None, True),
], ids=["text limits and heights", "tiers not a list", "a tier without its maximum"])
def test_unusable_settings_fall_back_and_the_operation_is_made(host_state, appdata, members, peck, heights):
    write_settings(appdata, **members)
    setup, records = recognised(host_state, through(0.68))

    created = BUILDERS["drilling"](records, setup, open_library(appdata, [lib.drill(6.8)]), preset(), host_state.ui)

    [operation] = created
    assert written(operation, "peckingDepth") == peck
    assert (written(operation, "clearanceHeight_offset") == "50.0 mm") == heights
    assert texts(host_state.ui) == []


def test_a_settings_file_that_is_not_json_gives_the_defaults(host_state, appdata):
    path = write_settings(appdata)
    path.write_text("{not json")
    setup, records = recognised(host_state, through(0.68))

    [operation] = BUILDERS["drilling"](records, setup, open_library(appdata, [lib.drill(6.8)]), preset(),
                                       host_state.ui)

    assert (written(operation, "tool_spindleSpeed"), written(operation, "peckingDepth")) == ("8192.0", "3.0 mm")
