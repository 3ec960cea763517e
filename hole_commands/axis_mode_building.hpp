// The 3+2-axis mode of the run's second stage: axis_split finds the holes of
// every direction; the setup's own direction goes to cam_core's builders,
// each tilted direction to axis_split's builders, in folders of its own.
#pragma once

#include "operation_building.hpp"
#include "run_inputs.hpp"

#include <pybind11/pybind11.h>

#include <optional>

namespace hole_commands {

namespace py = pybind11;

// The operations made; nothing when axis_split found no hole (after telling
// the user): the run ends there, before any operation collection is made.
std::optional<OperationGathering> build_axis_mode(const RunSettings& settings, py::handle ui);

}  // namespace hole_commands
