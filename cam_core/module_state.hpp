// cam_core's own module object. Other deliverables rebind its module-level
// values (_commandInputs, _tool_lib_paths, _handlers), so every reader
// fetches them from the module at each use instead of keeping a reference.
#pragma once

#include <pybind11/pybind11.h>

namespace cam_core {

namespace py = pybind11;

// Called once by the module's load.
void remember_module(py::module_ module);

// The module as the interpreter holds it.
py::module_ this_module();

// The current value of a module-level name.
py::object module_value(const char* name);

// The _handlers list the load set, and whether `list` is that list. The
// interpreter may keep a copy of the module's globals as they were at
// import (a module initialised in one phase), holding that list for good.
void remember_import_handlers(py::handle list);
bool is_import_handlers(py::handle list);

}  // namespace cam_core
