#include "accessibility.hpp"
#include "borvia/wall_radii.hpp"
#include "recognition.hpp"
#include "registration.hpp"

namespace cam_core {

void register_recognition(py::module_& m) {
  m.def(
      "_helper_analyze_all_holes",
      [](py::object /*setup*/, py::object models, py::object setup_z_axis, py::object modelToWcsTransform,
         py::object ui, py::object obstacles) {
        return analyze_all_holes(models, setup_z_axis, modelToWcsTransform, ui, obstacles);
      },
      py::arg("setup"), py::arg("models"), py::arg("setup_z_axis"), py::arg("modelToWcsTransform"), py::arg("ui"),
      py::arg("obstacles") = py::none());
  m.def(
      "_is_hole_accessible",
      [](py::object top_center_pt, py::object entry_dir, py::object all_bodies, py::object obstacles) {
        return is_hole_accessible(top_center_pt, entry_dir, all_bodies, obstacles);
      },
      py::arg("top_center_pt"), py::arg("entry_dir"), py::arg("all_bodies"), py::arg("obstacles") = py::none());
  // The main command's run brackets its recognition and building with
  // these, so that the builders take the wall radii the recognition read.
  m.def("_begin_run_readings", [] { borvia::wall_radii::open(); });
  m.def("_end_run_readings", [] { borvia::wall_radii::close(); });
}

}  // namespace cam_core
