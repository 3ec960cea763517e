// What each handler does, by the id of the command its event belongs to.
#pragma once

#include <pybind11/pybind11.h>

namespace hole_commands {

namespace py = pybind11;

// A command was started: registers its OK handler (and, for the dialogs
// with live inputs, its input-changed handler) and builds its dialog.
void on_command_created(py::handle args);

// An input of a command's dialog changed.
void on_input_changed(py::handle args);

// The user pressed OK.
void on_command_execute(py::handle args);

}  // namespace hole_commands
