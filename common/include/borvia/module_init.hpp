// The module entry of a deliverable. pybind11's own entry turns every error
// of a module's load into "ImportError: initialization failed"; an importer
// would then take a broken module for an absent one. This entry passes the
// error on as it was raised, so only a real import failure is an ImportError.
#pragma once

#include <pybind11/pybind11.h>

#include <cstring>
#include <exception>
#include <utility>

namespace borvia {

namespace py = pybind11;

// Runs a module's load; on failure sets the error it raised and answers null.
template <typename Load>
PyObject* load_module(py::module_& module, Load&& load) {
  try {
    load(module);
    return module.ptr();
  } catch (py::error_already_set& error) {
    error.restore();
  } catch (const py::builtin_exception& error) {
    error.set_error();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_RuntimeError, error.what());
  }
  return nullptr;
}

// Creates the module of `definition` and runs its load; answers the module,
// or null with the load's error set.
template <typename Load>
PyObject* create_module(PyModuleDef* definition, Load&& load) {
  // pybind11's own checks, as its entry runs them: a module built for another
  // interpreter version refuses with an ImportError instead of running on an
  // ABI it was not made for (a plain module file name carries no version),
  // and pybind11's state is fetched from the interpreter that loads the
  // module, not kept from an earlier one of the process.
  PYBIND11_CHECK_PYTHON_VERSION
  try {
    PYBIND11_ENSURE_INTERNALS_READY
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_ImportError, error.what());
    return nullptr;
  }
  PyObject* created = PyModule_Create(definition);
  if (created == nullptr) return nullptr;
  auto module = py::reinterpret_steal<py::module_>(created);
  if (load_module(module, std::forward<Load>(load)) == nullptr) return nullptr;
  return module.release().ptr();
}

}  // namespace borvia

// Use in place of PYBIND11_MODULE(name, variable). The entry is written on the
// interpreter's own C interface (a single-phase module definition), not on
// pybind11's internal entry macros, which change between pybind11 releases.
#define BORVIA_MODULE(name, variable)                                                        \
  static void PYBIND11_CONCAT(borvia_load_, name)(::pybind11::module_&);                     \
  extern "C" PYBIND11_EXPORT PyObject* PyInit_##name() {                                     \
    static PyModuleDef definition = {PyModuleDef_HEAD_INIT, PYBIND11_TOSTRING(name),          \
                                     nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr}; \
    return ::borvia::create_module(&definition, PYBIND11_CONCAT(borvia_load_, name));         \
  }                                                                                          \
  void PYBIND11_CONCAT(borvia_load_, name)(::pybind11::module_ & (variable))
