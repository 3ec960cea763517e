// The one place that creates planned operations in the host.
#pragma once

#include <pybind11/pybind11.h>

#include "operation_plan.hpp"

namespace cam_core {

namespace py = pybind11;

// What the builders hand to the writer besides the plan.
struct BuildTarget {
  py::handle setup;       // operation inputs come from its operations
  py::handle folder_ops;  // receives the operations
  py::handle preset;      // the chosen material preset
  py::handle ui;
};

// Creates the planned operation in the target folder, with its speeds,
// feeds and heights, and adds it to `created`; nothing is added when the
// plan stopped or the host created nothing. A parameter the plan needs and
// the input lacks raises, naming it.
void add_operation(const OperationPlan& plan, const BuildTarget& target, const py::object& created);

// adsk.core.ObjectCollection.create().
py::object new_operation_collection();

}  // namespace cam_core
