// The thread match over a thread table as the interpreter holds it (a
// mapping from designation to row, rows starting with the window's lower and
// upper bound in mm).
#pragma once

#include <pybind11/pybind11.h>

#include <optional>

namespace borvia {

namespace py = pybind11;

struct ThreadMatch {
  py::object designation;  // the table's own key
  py::object row;          // the table's own row object
};

// The first row, in the table's order, whose window widened by
// THREAD_MATCH_SLACK_MM holds `diameter_mm`; nothing when none does. The
// index behind it is built on a table's first use and kept for that table
// object, since tables never change once loaded. Reading a malformed table
// raises the interpreter's error.
std::optional<ThreadMatch> match_thread(py::handle table, double diameter_mm);

}  // namespace borvia
