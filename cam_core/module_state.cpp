#include "module_state.hpp"

namespace cam_core {
namespace {

// A strong reference that is never released: the module lives as long as the
// interpreter, and a static py::object would be destroyed after it.
PyObject* loaded_module = nullptr;

}  // namespace

void remember_module(py::module_ module) { loaded_module = module.inc_ref().ptr(); }

py::module_ this_module() { return py::reinterpret_borrow<py::module_>(loaded_module); }

py::object module_value(const char* name) { return this_module().attr(name); }

}  // namespace cam_core
