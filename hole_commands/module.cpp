// hole_commands: the event handlers through which the host reaches the
// add-in's four commands.
#include <pybind11/pybind11.h>

#include "borvia/imports.hpp"
#include "borvia/module_init.hpp"
#include "handlers.hpp"

namespace py = pybind11;

BORVIA_MODULE(hole_commands, m) {
  m.doc() = "Event handlers and command dispatch of the add-in's commands.";

  for (const char* package : {"adsk.core", "adsk.fusion", "adsk.cam"}) py::module_::import(package);

  // The deliverables the commands reach, in this order. The optional ones
  // are none when they cannot be imported, and every use tests for that.
  m.attr("cam_core") = py::module_::import("cam_core");
  m.attr("hole_searcher") = borvia::import_optional("cavity_report");
  m.attr("manage_materials") = borvia::import_optional("material_editor");
  m.attr("hole_3x2") = borvia::import_optional("axis_split");
  m.attr("machine_settings") = borvia::import_optional("machine_limits");
  m.attr("sweeper") = borvia::import_optional("path_sweeper");
  m.attr("materials") = py::module_::import("materials");

  hole_commands::define_handler_classes(m);
}
