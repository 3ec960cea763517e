// cavity_report: the "Hole Searcher" command's survey of the active setup
// and its read-only report.
#include <pybind11/pybind11.h>

#include "borvia/module_init.hpp"
#include "registration.hpp"

namespace py = pybind11;

BORVIA_MODULE(cavity_report, m) {
  m.doc() = "Hole searcher: a survey of the active setup's holes and its report.";
  // Imported unguarded: without them the module does not load, and the
  // command shows that it is missing.
  for (const char* package : {"adsk.core", "adsk.fusion", "adsk.cam"}) py::module_::import(package);
  m.attr("adsk") = py::module_::import("adsk");
  const py::module_ core = py::module_::import("adsk.core");
  m.attr("SurfaceTypes") = core.attr("SurfaceTypes");
  m.attr("Curve3DTypes") = core.attr("Curve3DTypes");
  m.attr("cam_core") = py::module_::import("cam_core");

  cavity_report::register_context(m);
  cavity_report::register_survey(m);
  cavity_report::register_report(m);
  cavity_report::register_dialog(m);
}
