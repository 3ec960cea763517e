// The three event-handler classes the host calls: Python classes derived
// from the host's own handler bases, whose `notify` runs the dispatch.
#pragma once

#include <pybind11/pybind11.h>

namespace hole_commands {

namespace py = pybind11;

// Defines InputChangedHandler, CommandCreatedEventHandler and
// CommandExecuteHandler in `m`.
void define_handler_classes(py::module_& m);

}  // namespace hole_commands
