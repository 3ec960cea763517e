// The main command's dialog: its inputs, what it leaves in cam_core for the
// run, and the inputs it shows only while their check box is ticked.
#pragma once

#include <pybind11/pybind11.h>

namespace hole_commands {

namespace py = pybind11;

// Builds the dialog into `inputs` and replaces cam_core's `_commandInputs`
// and `_tool_lib_paths`. Stops early, with a message and Cancel reading
// "Close", when there are no material presets or no local tool library.
void build_main_dialog(py::handle command, py::handle inputs, py::handle app, py::handle ui);

// Shows or hides the inputs that depend on the check box that changed.
void follow_main_dialog_change(py::handle inputs, py::handle changed_input);

}  // namespace hole_commands
