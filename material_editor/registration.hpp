// Each concern of material_editor registers its module names through one of
// these; module.cpp calls them.
#pragma once

#include <pybind11/pybind11.h>

namespace material_editor {

namespace py = pybind11;

// format_fn_tiers, parse_fn_tiers.
void register_feed_tiers(py::module_& m);
// _get_du, load_all_dbs.
void register_editor_state(py::module_& m);
// create_ui, populate_fields, clear_fields, refresh_ui.
void register_editor_form(py::module_& m);
// handle_input_changed, handle_execute.
void register_editor_actions(py::module_& m);

}  // namespace material_editor
