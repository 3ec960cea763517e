"""The two stores over many files and records: a load never raises, whatever
the file holds or wherever it was cut off, and a save then a load gives back
the same record."""

import json

import pytest
from hypothesis import HealthCheck, given, settings, strategies as st

from exact_records import same_record
from store_files import STORES

MATERIALS, MACHINE_LIMITS = STORES
# Every example writes the one file again; the folder is only where it lies.
reusing_the_folder = settings(suppress_health_check=[HealthCheck.function_scoped_fixture])


names = st.text(max_size=12)
numbers = st.one_of(st.integers(min_value=-10**20, max_value=10**20),
                    st.floats(allow_nan=False, allow_infinity=False))
json_values = st.recursive(
    st.one_of(st.none(), st.booleans(), numbers, st.text(max_size=8)),
    lambda inner: st.one_of(st.lists(inner, max_size=4), st.dictionaries(names, inner, max_size=4)),
    max_leaves=12)
feed_tiers = st.lists(st.lists(numbers, min_size=2, max_size=2), max_size=4)
presets = st.dictionaries(names, st.one_of(
    st.fixed_dictionaries({"Drilling": st.fixed_dictionaries({"Vc": numbers, "fn_tiers": feed_tiers}),
                           "Tapping": st.fixed_dictionaries({"Vc": numbers, "fn_is_pitch": st.booleans()}),
                           "Milling": st.fixed_dictionaries({"Vc": numbers, "fz": numbers})}),
    st.dictionaries(names, json_values, max_size=3)), max_size=5)
settings_numbers = st.one_of(st.integers(min_value=-10**20, max_value=10**20), st.floats())
peck_tiers = st.lists(st.fixed_dictionaries(
    {"min_dia_mm": settings_numbers, "max_dia_mm": settings_numbers, "peck_mm": settings_numbers}), max_size=4)
machine_settings = st.fixed_dictionaries(
    {"clearance_height_mm": settings_numbers, "retract_height_mm": settings_numbers,
     "max_spindle_rpm": settings_numbers, "max_feed_mmpm": settings_numbers, "peck_depth_tiers": peck_tiers},
    optional={"extra": json_values})


@reusing_the_folder
@given(data=presets)
def test_saved_presets_load_back_the_same(appdata, monkeypatch, data):
    assert MATERIALS.save(appdata, monkeypatch, data) == (True, "Materials saved successfully.")
    assert same_record(MATERIALS.load(appdata, monkeypatch), data)


@reusing_the_folder
@given(data=machine_settings)
def test_saved_settings_load_back_the_same(appdata, monkeypatch, data):
    assert MACHINE_LIMITS.save(appdata, monkeypatch, data) == (True, "Settings saved successfully.")
    assert same_record(MACHINE_LIMITS.load(appdata, monkeypatch), data)


@pytest.mark.parametrize("store", STORES, ids=[store.module for store in STORES])
@reusing_the_folder
@given(contents=st.one_of(st.binary(max_size=64), json_values.map(lambda v: json.dumps(v).encode())))
def test_any_file_loads_without_raising(appdata, monkeypatch, capsys, store, contents):
    store.path(appdata).write_bytes(contents)

    loaded = store.load(appdata, monkeypatch)

    assert isinstance(loaded, dict)
    if store is MACHINE_LIMITS:
        assert list(loaded)[:5] == list(MACHINE_LIMITS.old_data)
    try:
        parsed = json.loads(contents.decode("utf-8"))
    except ValueError:
        parsed = None
    if store is MATERIALS:
        assert same_record(loaded, parsed if isinstance(parsed, dict) else {})
    capsys.readouterr()


@pytest.mark.parametrize("store", STORES, ids=[store.module for store in STORES])
@reusing_the_folder
@given(cut=st.floats(min_value=0.0, max_value=1.0))
def test_a_file_cut_off_anywhere_loads_as_no_file(appdata, monkeypatch, capsys, store, cut):
    store.save(appdata, monkeypatch, store.new_data)
    path = store.path(appdata)
    whole = path.read_bytes()
    kept = int(len(whole) * cut)
    path.write_bytes(whole[:kept])

    loaded = store.load(appdata, monkeypatch)

    if kept == len(whole):
        assert same_record(loaded, store.new_data)
    else:
        path.unlink()
        assert same_record(loaded, store.load(appdata, monkeypatch))
    capsys.readouterr()
