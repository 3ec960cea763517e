// Each concern of cam_core registers its module functions through one of
// these; module.cpp calls them in the order the module's load requires.
#pragma once

#include <pybind11/pybind11.h>

namespace cam_core {

namespace py = pybind11;

// start_addin, stop_addin.
void register_lifecycle(py::module_& m);
// get_thread_db, find_active_setup, _helper_get_cam_context.
void register_context(py::module_& m);
// _helper_analyze_all_holes, _is_hole_accessible.
void register_recognition(py::module_& m);
// _fmt_dia, _get_local_tool_libraries, _get_folder_ops_list.
void register_libraries_and_folders(py::module_& m);
// _find_best_drill, _find_best_endmill.
void register_tool_choice(py::module_& m);
// _apply_feeds_and_speeds, _get_feed_for_dia, _apply_heights_from_settings.
void register_feeds_and_heights(py::module_& m);
// _helper_create_drilling_ops, _helper_create_tap_drills,
// _tap_drill_groups_without_drill.
void register_drilling_builders(py::module_& m);
// _helper_create_tapping_ops, _helper_create_thread_milling_ops.
void register_thread_builders(py::module_& m);
// _helper_create_bore_milling_ops.
void register_bore_builder(py::module_& m);
// _helper_create_chamfer_ops.
void register_chamfer_builder(py::module_& m);

}  // namespace cam_core
