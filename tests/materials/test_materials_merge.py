"""The merged database: built-ins in table order, user presets laid over them."""

import json

import pytest

import materials

BUILTIN_COUNT = 28


def test_without_user_file_the_merge_is_the_builtins_themselves(user_file, capsys):
    builtins = materials._DEFAULT_MATERIAL_DB
    merged = materials.get_merged_material_db()

    assert list(merged) == list(builtins)
    assert all(merged[name] is builtins[name] for name in builtins)
    assert merged is not builtins and materials.get_merged_material_db() is not merged
    del merged["ABS"]
    assert "ABS" in builtins
    assert capsys.readouterr().out == ""


def test_user_preset_replaces_builtin_whole_at_its_place(user_file):
    drilling_only = {"Drilling": {"Vc": 180.0, "fn_tiers": [[3.0, 0.05]]}}
    user_file.write_text(json.dumps({
        "Zinc (user)": {"Milling": {"Vc": 90.0, "fz": 0.04}},
        "AL6061 (Al-Mg-Si)": drilling_only,
        "Acrylic (user)": {},
    }), encoding="utf-8")
    builtins = materials._DEFAULT_MATERIAL_DB

    merged = materials.get_merged_material_db()
    names = list(merged)

    assert names[:BUILTIN_COUNT] == list(builtins)
    assert names[17] == "AL6061 (Al-Mg-Si)"
    assert merged["AL6061 (Al-Mg-Si)"] == drilling_only
    assert names[BUILTIN_COUNT:] == ["Zinc (user)", "Acrylic (user)"]
    assert all(merged[name] is builtins[name] for name in builtins if name != "AL6061 (Al-Mg-Si)")
    assert builtins["AL6061 (Al-Mg-Si)"]["Milling"] == {"Vc": 300, "fz": 0.1}


def test_a_save_shows_in_the_next_merge(user_file):
    assert "Birch (user)" not in materials.get_merged_material_db()
    materials.save_user_material_db({"Birch (user)": {"Tapping": {"Vc": 15.0, "fn_is_pitch": True}}})
    assert materials.get_merged_material_db()["Birch (user)"] == {"Tapping": {"Vc": 15.0, "fn_is_pitch": True}}


def failing_load():
    raise RuntimeError("disk unplugged")


def half_bad_pairs():
    return [("Glass (user)", {}), ("broken",)]


@pytest.mark.parametrize("load, line, extra_names", [
    (failing_load, "Error during merge process: disk unplugged. Using default DB only.", []),
    # The interpreter's own update: the first pair is laid over before the second fails.
    (half_bad_pairs,
     "Error during merge process: dictionary update sequence element #1 has length 1; 2 is required. "
     "Using default DB only.", ["Glass (user)"]),
])
def test_failure_while_merging_keeps_what_was_laid_over(monkeypatch, capsys, load, line, extra_names):
    monkeypatch.setattr(materials, "load_user_material_db", load)

    merged = materials.get_merged_material_db()

    assert list(merged) == list(materials._DEFAULT_MATERIAL_DB) + extra_names
    assert capsys.readouterr().out == line + "\n"
