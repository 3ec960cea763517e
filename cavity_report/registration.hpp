// Each concern of cavity_report registers its module function through one
// of these; module.cpp calls them.
#pragma once

#include <pybind11/pybind11.h>

namespace cavity_report {

namespace py = pybind11;

// get_cam_context.
void register_context(py::module_& m);
// analyze_all_holes.
void register_survey(py::module_& m);
// get_hole_report_string.
void register_report(py::module_& m);
// create_ui.
void register_dialog(py::module_& m);

}  // namespace cavity_report
