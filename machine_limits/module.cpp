// Module entry: loads what the module depends on and registers its names.
#include <pybind11/pybind11.h>

#include "borvia/module_init.hpp"

#include "registration.hpp"

namespace py = pybind11;

BORVIA_MODULE(machine_limits, m) {
  m.doc() = "Machine settings: heights, speed and feed limits, peck-depth tiers.";
  // Imported unguarded on purpose: when one is missing this module does not
  // load, and that is how its users tell that it is absent.
  for (const char* name : {"adsk.core", "adsk.fusion", "adsk.cam", "traceback", "os", "json"})
    py::module_::import(name);
  machine_limits::register_store(m);
  machine_limits::register_peck_depth(m);
  machine_limits::register_dialog(m);
}
