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

}  // namespace cam_core
