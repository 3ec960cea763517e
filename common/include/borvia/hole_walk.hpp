// The walk from a setup's B-Rep faces to hole records, shared by the main
// command's recognition and the hole searcher's survey. What differs between
// the two is given as options; the steps themselves exist once.
#pragma once

#include <pybind11/pybind11.h>

#include <functional>

namespace borvia {

namespace py = pybind11;

struct HoleWalkOptions {
  // Whether a tool can reach the hole whose top circle is centred at
  // `top_center` (model coordinates), given every body of the walk. Left
  // empty, every hole that opens upward is taken.
  std::function<bool(py::handle top_center, py::handle bodies)> is_accessible;
  // The thread table to match the smallest diameter against, fetched at the
  // first hole found and used for every hole of the walk.
  std::function<py::object()> thread_table;
  // An occurrence whose bodies cannot be listed contributes the bodies
  // listed before the failure, and the walk goes on; otherwise the failure
  // ends the walk.
  bool tolerate_unreadable_occurrences = false;
  // Records without the tap face and the through segments.
  bool survey_records = false;
};

// The list of hole records, or none when no hole is found. Any failure is
// shown through `ui` as "Hole Analysis Failed:\n" with the trace, and gives
// none.
py::object walk_holes(py::handle models, py::handle setup_z_axis, py::handle model_to_wcs, py::handle ui,
                      const HoleWalkOptions& options);

}  // namespace borvia
