"""The two store files, and a save run in a new interpreter with the file-call
probe preloaded, to see on disk what no test inside one process sees."""

import json
import os
import subprocess
import sys
import textwrap
from dataclasses import dataclass

import machine_limits
import materials
from borvia_paths import ADDIN_DIR, PROBES_DIR, STANDIN_DIR

FILE_CALLS_PROBE = PROBES_DIR / "libborvia_file_calls_probe.so"
RECORD, FAIL, KILL = 0, 1, 2


@dataclass(frozen=True)
class Store:
    module: str
    file_name: str
    save_call: str    # the save of `data`, as the script of a new interpreter writes it
    old_bytes: bytes  # a valid file already in place
    old_data: object
    new_data: object

    def path(self, appdata):
        return appdata / "VantrelTools" / self.file_name

    def point_at(self, appdata, monkeypatch):
        """Makes this interpreter's store keep its file under `appdata`."""
        if self.module == "materials":
            monkeypatch.setattr(materials, "USER_MATERIALS_PATH", str(self.path(appdata)))
        else:
            monkeypatch.setenv("APPDATA", str(appdata))

    def load(self, appdata, monkeypatch):
        """What the store reads from the file under `appdata`."""
        self.point_at(appdata, monkeypatch)
        return materials.load_user_material_db() if self.module == "materials" else machine_limits.load_settings()

    def save(self, appdata, monkeypatch, data):
        self.point_at(appdata, monkeypatch)
        if self.module == "materials":
            return materials.save_user_material_db(data)
        return machine_limits.save_settings(data)


OLD_SETTINGS = {"clearance_height_mm": 40.0, "retract_height_mm": 5.0, "max_spindle_rpm": 9000,
                "max_feed_mmpm": 3000, "peck_depth_tiers": [{"min_dia_mm": 0.0, "max_dia_mm": 99.0, "peck_mm": 2.0}]}
NEW_SETTINGS = dict(OLD_SETTINGS, max_spindle_rpm=15000,
                    peck_depth_tiers=[{"min_dia_mm": 0.0, "max_dia_mm": 6.0, "peck_mm": 1.0},
                                      {"min_dia_mm": 6.01, "max_dia_mm": 50.0, "peck_mm": 2.5}])
OLD_PRESETS = {"Old steel": {"Milling": {"Vc": 90.0, "fz": 0.04}}}
NEW_PRESETS = {"New steel": {"Drilling": {"Vc": 20.0, "fn_tiers": [[2.0, 0.03], [6.0, 0.09]]},
                             "Tapping": {"Vc": 10.0, "fn_is_pitch": True},
                             "Milling": {"Vc": 150.0, "fz": 0.08}}}

STORES = [
    Store("materials", "User_Materials.json", "materials.save_user_material_db(data)",
          json.dumps(OLD_PRESETS).encode(), OLD_PRESETS, NEW_PRESETS),
    Store("machine_limits", "machine_settings.json", "machine_limits.save_settings(data)",
          json.dumps(OLD_SETTINGS).encode(), OLD_SETTINGS, NEW_SETTINGS),
]


def save_watched(store, appdata, stop_at=0, action=RECORD):
    """Saves the store's new data under `appdata` in a new interpreter that
    watches the file calls below the data folder; the stop_at-th call fails
    or kills the interpreter. Answers (save result, calls), each call a list
    of words; (None, None) when the interpreter was killed."""
    script = f"""
        import ctypes, json, os, sys
        import {store.module}
        probe = ctypes.CDLL({str(FILE_CALLS_PROBE)!r})
        probe.borvia_file_calls.restype = ctypes.c_char_p
        data = json.loads({json.dumps(store.new_data)!r})
        folder = os.path.join(os.environ["APPDATA"], "VantrelTools")
        probe.borvia_watch_file_calls(folder.encode(), {stop_at}, {action})
        result = {store.save_call}
        calls = probe.borvia_file_calls().decode()
        probe.borvia_watch_file_calls(b"", 0, 0)
        print(json.dumps([list(result), calls]))
    """
    environment = dict(os.environ, APPDATA=str(appdata),
                       PYTHONPATH=os.pathsep.join([str(ADDIN_DIR), str(STANDIN_DIR)]),
                       LD_PRELOAD=" ".join(filter(None, [os.environ.get("LD_PRELOAD"), str(FILE_CALLS_PROBE)])))
    finished = subprocess.run([sys.executable, "-c", textwrap.dedent(script)], env=environment,
                              capture_output=True, text=True, timeout=60)
    if action == KILL and finished.returncode == -9:
        return None, None
    assert finished.returncode == 0, finished.stderr
    result, calls = json.loads(finished.stdout)
    return tuple(result), [line.split(" ") for line in calls.splitlines()]
