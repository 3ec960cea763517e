// Each concern of machine_limits registers its module names through one of
// these; module.cpp calls them.
#pragma once

#include <pybind11/pybind11.h>

namespace machine_limits {

namespace py = pybind11;

// DEFAULT_SETTINGS, _get_settings_path, load_settings, get_current_settings,
// save_settings.
void register_store(py::module_& m);
// get_peck_depth_mm.
void register_peck_depth(py::module_& m);
// _settings_state and the dialog's create_ui, handle_input_changed,
// handle_execute.
void register_dialog(py::module_& m);

}  // namespace machine_limits
