#include "module_state.hpp"

namespace cam_core {
namespace {

// A strong reference that is never released: the module lives as long as the
// interpreter, and a static py::object would be destroyed after it.
PyObject* loaded_module = nullptr;
// Held the same way, so that its identity stays its own.
PyObject* import_handlers = nullptr;

}  // namespace

void remember_module(py::module_ module) { loaded_module = module.inc_ref().ptr(); }

py::module_ this_module() { return py::reinterpret_borrow<py::module_>(loaded_module); }

py::object module_value(const char* name) { return this_module().attr(name); }

void remember_import_handlers(py::handle list) { import_handlers = list.inc_ref().ptr(); }

bool is_import_handlers(py::handle list) { return list.ptr() == import_handlers; }

}  // namespace cam_core
