// Reading the user's presets.
#pragma once

#include <pybind11/pybind11.h>

namespace borvia::materials {

namespace py = pybind11;

// The presets the file at `path` holds, or a new empty dictionary when it is
// missing, unreadable, corrupted or not an object (with a console line for
// the last three, and the file noted on `store`, the materials module, for
// the dialog or run that loads it to tell). Never raises for file or
// content errors.
py::dict load_user_presets(py::handle path, py::handle store);

}  // namespace borvia::materials
