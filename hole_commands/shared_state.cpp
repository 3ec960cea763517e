/*
 * Each helper here ends up in bound, which looks names up through the interpreter as Python code
 * would, so a missing name raises AttributeError.
 */
#include "shared_state.hpp"

namespace hole_commands {

// Once hole_commands is loaded, import only finds it in sys.modules and does not run it again.
py::object bound(const char* name) { return py::module_::import("hole_commands").attr(name); }

py::object cam_core_value(const char* name) { return bound("cam_core").attr(name); }

void set_cam_core_value(const char* name, py::handle value) { bound("cam_core").attr(name) = value; }

void remember_input(const char* key, py::handle value) {
  cam_core_value("_commandInputs")[py::str(key)] = value;
}

void add_kept_handler(py::handle event, const char* class_name) {
  py::object handler = bound(class_name)();
  event.attr("add")(handler);
  cam_core_value("_handlers").attr("append")(handler);
}

py::object resource_file(const char* file_name) {
  return py::module_::import("os.path").attr("join")(cam_core_value("RESOURCES_DIR"), file_name);
}

}  // namespace hole_commands
