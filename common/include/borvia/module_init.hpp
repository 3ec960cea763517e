// The module entry of a deliverable. pybind11's own entry turns every error
// of a module's load into "ImportError: initialization failed"; an importer
// would then take a broken module for an absent one. This entry passes the
// error on as it was raised, so only a real import failure is an ImportError.
#pragma once

#include <pybind11/pybind11.h>

#include <exception>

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

}  // namespace borvia

// Use in place of PYBIND11_MODULE(name, variable).
#define BORVIA_MODULE(name, variable)                                                        \
  static ::pybind11::module_::module_def PYBIND11_CONCAT(borvia_module_def_, name);          \
  static void PYBIND11_CONCAT(borvia_load_, name)(::pybind11::module_&);                     \
  PYBIND11_PLUGIN_IMPL(name) {                                                               \
    PYBIND11_CHECK_PYTHON_VERSION                                                            \
    PYBIND11_ENSURE_INTERNALS_READY                                                          \
    auto created = ::pybind11::module_::create_extension_module(                              \
        PYBIND11_TOSTRING(name), nullptr, &PYBIND11_CONCAT(borvia_module_def_, name));       \
    return ::borvia::load_module(created, PYBIND11_CONCAT(borvia_load_, name));               \
  }                                                                                          \
  void PYBIND11_CONCAT(borvia_load_, name)(::pybind11::module_ & (variable))
