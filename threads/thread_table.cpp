/*
 * Sorts the rows by designation, then inserts them into a Python dict, which keeps insertion order
 * and so carries the sort through to iteration.
 */
#include "thread_table.hpp"

#include <algorithm>

namespace borvia::threads {

namespace {

py::object drill_value(const std::optional<double>& drill_mm) {
  if (drill_mm) return py::float_(*drill_mm);
  return py::none();
}

}  // namespace

py::dict thread_table(std::vector<ThreadRow> rows) {
  // Designations are ASCII, so byte order is code-point order.
  std::sort(rows.begin(), rows.end(), [](const ThreadRow& a, const ThreadRow& b) {
    // Text order, not size order: "M10" sorts before "M2".
    return a.designation < b.designation;
  });
  py::dict table;
  for (const ThreadRow& row : rows) {
    // Designations must be unique, since a repeated key replaces the earlier tuple.
    table[py::str(row.designation)] = py::make_tuple(
        py::float_(row.lower_bound_mm), py::float_(row.upper_bound_mm), drill_value(row.std_drill_mm),
        py::float_(row.major_dia_mm), py::float_(row.pitch_mm));
  }
  return table;
}

}  // namespace borvia::threads
