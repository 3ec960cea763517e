// Writing the user's presets back.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <utility>

namespace borvia::materials {

namespace py = pybind11;

// (ok, message): the save's outcome as the caller shows it.
using SaveResult = std::pair<bool, std::string>;

// Replaces the file at `path` (the interpreter's path value) with the whole of `presets`, in one step: a
// failed save leaves the previous file as it was. An existing file that does
// not hold a JSON object is first kept beside it, so a hand edit with a
// stray comma is not lost. Never raises for file errors.
SaveResult save_user_presets(py::handle path, py::handle presets);

}  // namespace borvia::materials
