// The interpreter's truth of a value (`if value:`), for handles as well as
// objects; an error raised by the value's own test passes on.
#pragma once

#include <pybind11/pybind11.h>

namespace cam_core {

namespace py = pybind11;

inline bool is_truthy(py::handle value) {
  const int truth = PyObject_IsTrue(value.ptr());
  if (truth < 0) throw py::error_already_set();
  return truth == 1;
}

}  // namespace cam_core
