// The built-in cutting-data presets.
#pragma once

#include <pybind11/pybind11.h>

namespace borvia::materials {

namespace py = pybind11;

// A new dictionary of the 28 built-in presets, in table order: cutting
// speeds and tier diameters are ints, feeds floats, each tier an immutable
// (max_dia, fn) pair.
py::dict builtin_presets();

}  // namespace borvia::materials
