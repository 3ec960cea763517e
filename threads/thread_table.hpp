// A thread table row and the dictionary both table modules hand out.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

namespace borvia::threads {

namespace py = pybind11;

struct ThreadRow {
  std::string designation;
  double lower_bound_mm;
  double upper_bound_mm;
  std::optional<double> std_drill_mm;  // none: the size has no tap drill
  double major_dia_mm;
  double pitch_mm;
};

// designation -> (lower, upper, tap drill or None, major, pitch), all floats,
// in ascending code-point order of the designations: the thread match takes
// the first row whose window holds a diameter, so the order is part of the
// table.
py::dict thread_table(std::vector<ThreadRow> rows);

}  // namespace borvia::threads
