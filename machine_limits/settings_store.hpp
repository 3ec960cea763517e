// The settings record, its file and where that file lies. Records are the
// interpreter's own dictionaries, exactly as the JSON reader gives them.
#pragma once

#include <pybind11/pybind11.h>

namespace machine_limits {

namespace py = pybind11;

// A new record of the built-in defaults, tier list and tiers included.
py::dict default_settings();

// The settings file's full path, worked out afresh: "machine_settings.json"
// in APPDATA's "VantrelTools" folder (created when missing), else beside this
// module. Never fails.
py::str settings_path();

// The defaults with the file's top-level members laid over them; the
// defaults alone when there is no file or it cannot be used, which is then
// noted for the dialog or run that loads it to tell. Never fails.
py::dict load_settings();

// Writes `settings` to the settings file and returns (ok, message).
py::tuple save_settings(py::handle settings);

}  // namespace machine_limits
