// The merged preset database: the built-ins with the user's presets laid
// over them.
#pragma once

#include <pybind11/pybind11.h>

namespace borvia::materials {

namespace py = pybind11;

// A new dictionary of `builtins`' entries (the preset objects shared, not
// copied), updated with what `load_user_presets()` returns: a user preset
// replaces a built-in whole at its place, other names follow in file order.
// A failure while laying them over is reported on the console and the
// dictionary is returned as far as it got.
py::object merged_presets(py::handle builtins, py::handle load_user_presets);

}  // namespace borvia::materials
