// Hole recognition: the B-Rep faces of the setup's models turned into hole
// records.
#pragma once

#include <pybind11/pybind11.h>

namespace cam_core {

namespace py = pybind11;

// The list of hole records, or none when no hole is found or the analysis
// failed; a failure is shown through `ui` with the trace.
py::object analyze_all_holes(py::handle models, py::handle setup_z_axis, py::handle model_to_wcs,
                             py::handle ui, py::handle obstacles);

}  // namespace cam_core
