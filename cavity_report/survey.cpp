// The survey: the main recognition's walk, without the accessibility test,
// reading what it can of occurrences, into the shorter survey records.
#include <pybind11/pybind11.h>

#include "borvia/hole_walk.hpp"
#include "registration.hpp"

namespace cavity_report {
namespace {

py::object analyze_all_holes(py::handle models, py::handle setup_z_axis, py::handle model_to_wcs, py::handle ui) {
  borvia::HoleWalkOptions options;
  options.thread_table = [] {
    return py::module_::import("cavity_report").attr("cam_core").attr("get_thread_db")();
  };
  options.tolerate_unreadable_occurrences = true;
  options.survey_records = true;
  return borvia::walk_holes(models, setup_z_axis, model_to_wcs, ui, options);
}

}  // namespace

void register_survey(py::module_& m) {
  m.def(
      "analyze_all_holes",
      [](py::object /*setup*/, py::object models, py::object setup_z_axis, py::object modelToWcsTransform,
         py::object ui) { return analyze_all_holes(models, setup_z_axis, modelToWcsTransform, ui); },
      py::arg("setup"), py::arg("models"), py::arg("setup_z_axis"), py::arg("modelToWcsTransform"),
      py::arg("ui"));
}

}  // namespace cavity_report
