// Importing a module that the add-in can do without.
#pragma once

#include <pybind11/pybind11.h>

namespace borvia {

namespace py = pybind11;

// Whether `error`, raised by an import, means the module could not be
// imported: it was not found, could not be loaded, or an import inside it
// failed. A compiled module whose load raised reports any error as an
// ImportError "initialization failed" caused by the error it raised, so
// only that cause tells a module that lacks something from a broken one.
inline bool is_import_failure(py::handle error) {
  py::object current = py::reinterpret_borrow<py::object>(error);
  while (PyObject_IsInstance(current.ptr(), PyExc_ImportError) == 1) {
    py::object cause = current.attr("__cause__");
    const bool wraps_a_load_error =
        Py_TYPE(current.ptr()) == reinterpret_cast<PyTypeObject*>(PyExc_ImportError) && !cause.is_none() &&
        py::str(current).equal(py::str("initialization failed"));
    if (!wraps_a_load_error) return true;
    current = cause;
  }
  return false;
}

// The module `name`, or none when it cannot be imported (is_import_failure).
// Any other error raised while it loads is passed on, so a broken module is
// never taken for an absent one.
inline py::object import_optional(const char* name) {
  try {
    return py::module_::import(name);
  } catch (py::error_already_set& error) {
    if (is_import_failure(error.value())) return py::none();
    throw;
  }
}

}  // namespace borvia
