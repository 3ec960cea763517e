// What the handlers reach by name: hole_commands' own module-level names
// (the modules bound at load, the handler classes) and cam_core's constants
// and shared state. Every value is fetched at each use, never kept, because
// other deliverables rebind cam_core's shared state between host events.
#pragma once

#include <pybind11/pybind11.h>

namespace hole_commands {

namespace py = pybind11;

// A module-level name of hole_commands ("hole_searcher", "cam_core", ...).
py::object bound(const char* name);

// A module-level name of cam_core, read now.
py::object cam_core_value(const char* name);

// Rebinds a module-level name of cam_core.
void set_cam_core_value(const char* name, py::handle value);

// cam_core._commandInputs[key] = value, on the dictionary bound now.
void remember_input(const char* key, py::handle value);

// Adds a new object of one of hole_commands' handler classes to `event` and
// keeps it alive in cam_core's `_handlers` until the add-in stops.
void add_kept_handler(py::handle event, const char* class_name);

// cam_core's RESOURCES_DIR joined with `file_name`.
py::object resource_file(const char* file_name);

}  // namespace hole_commands
