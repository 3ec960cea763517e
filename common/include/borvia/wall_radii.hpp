// The radii of hole walls that the recognition read, kept for the builders
// of the same run of the main command: each wall's radius is then read from
// the host once per run. Nothing is kept until a run opens the memo, and the
// run closes it at its end, so no reading outlives the run; outside a run
// the builders read the host as before.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>

namespace borvia {

namespace py = pybind11;

namespace wall_radii {

// Starts an empty memo, dropping any left over.
void open();
// Drops the memo and every face it holds.
void close();

// Keeps the radius (cm) read for `face` while a memo is open.
void note(py::handle face, double radius_cm);

// The radius kept for this very face object (the one the record holds), or
// nothing.
std::optional<double> of(py::handle face);

}  // namespace wall_radii
}  // namespace borvia
