// The machine settings, read through machine_limits afresh at each use: a
// change saved in the settings dialog applies to the next operation.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "cutting_data.hpp"

namespace cam_core {

namespace py = pybind11;

// machine_limits, imported at this use; raises when it cannot be imported.
py::module_ machine_limits_module();

// get_current_settings(); raises when machine_limits is missing.
py::object current_settings();

// The spindle and feed limits; each one that machine_limits cannot give as a
// number (machine_limits missing, a value that is no number) caps nothing.
MachineLimits current_machine_limits();

// "<peck> mm" for a drill of this diameter, or nothing when machine_limits
// is missing or its tiers cannot be used: the operation keeps its own.
std::optional<std::string> peck_depth_expression(double drill_dia_mm);

}  // namespace cam_core
