// Whether a tool can reach a hole along the setup's z axis.
#pragma once

#include <pybind11/pybind11.h>

namespace cam_core {

namespace py = pybind11;

// False when a ray from just above `top_center_pt` (model coordinates) along
// `entry_dir` meets a face of the components of `all_bodies` or of the
// obstacles (fixture occurrences with their children, and bodies). Any
// failure counts the hole as accessible.
bool is_hole_accessible(py::handle top_center_pt, py::handle entry_dir, py::handle all_bodies,
                        py::handle obstacles);

}  // namespace cam_core
