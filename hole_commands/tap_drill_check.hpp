// A tap or thread mill in a hole that no drill made breaks: tapped holes
// whose tap drill the library lacks are left out of both, with a warning.
#pragma once

#include <pybind11/pybind11.h>

namespace hole_commands {

namespace py = pybind11;

// How the warnings name the family that skips the holes.
inline constexpr const char* kSkippedTapping = "Tapping";
inline constexpr const char* kSkippedThreadMilling = "Thread Milling";

// The holes, in their order, less those of every tap-drill group for which
// the drill search finds nothing; one warning per such group, ending
// "Skipping <skipped>.". A hole whose thread row lists no tap drill stays.
py::list holes_with_tap_drill(py::handle holes, py::handle main_lib, py::handle ui, const char* skipped);

}  // namespace hole_commands
