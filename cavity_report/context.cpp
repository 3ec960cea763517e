// The CAM context, with the reason it cannot be had handed back for the
// dialog to show instead of a message box.
#include <pybind11/pybind11.h>

#include "borvia/cam_context.hpp"
#include "registration.hpp"

namespace cavity_report {

void register_context(py::module_& m) {
  m.def(
      "get_cam_context",
      [](py::object app) -> py::tuple {
        const borvia::CamContextAttempt attempt = borvia::cam_context_of(app);
        if (attempt.context.is_none()) return py::make_tuple(py::none(), attempt.complaint);
        return py::make_tuple(attempt.context, py::none());
      },
      py::arg("app"));
}

}  // namespace cavity_report
