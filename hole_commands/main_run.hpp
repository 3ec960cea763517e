// The run of the main command when the user presses OK: run inputs and hole
// sorting, operation building, then toolpath generation and the report.
#pragma once

#include <pybind11/pybind11.h>

namespace hole_commands {

namespace py = pybind11;

// Runs under the execute handler's catch-all; whatever it created stays in
// the document, whatever happens after.
void run_main_command(py::handle app, py::handle ui, py::handle inputs);

}  // namespace hole_commands
