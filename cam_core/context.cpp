// The CAM context of the active setup and the choice of the thread table.
// Nothing here catches errors: the callers' catch-alls report them.
#include "context.hpp"

#include "borvia/cam_context.hpp"
#include "borvia/host.hpp"
#include "module_state.hpp"
#include "registration.hpp"

namespace cam_core {
namespace {

py::object cam_context(const py::object& app) {
  const borvia::CamContextAttempt attempt = borvia::cam_context_of(app);
  if (attempt.context.is_none()) borvia::message_box(attempt.ui, attempt.complaint);
  return attempt.context;
}

}  // namespace

py::object get_thread_db(const py::object& app) {
  const py::object application = py::bool_(app) ? app : borvia::host_application();
  if (borvia::is_inch_document(application)) return py::module_::import("un_threads").attr("UN_THREAD_RANGES");
  return module_value("iso_threads").attr("ISO_THREAD_RANGES");
}

py::object find_active_setup(const py::object& cam_obj) { return borvia::first_active_setup(cam_obj); }

void register_context(py::module_& m) {
  m.def("get_thread_db", &get_thread_db, py::arg("app") = py::none());
  m.def("find_active_setup", &find_active_setup, py::arg("cam_obj"));
  m.def("_helper_get_cam_context", &cam_context, py::arg("app"));
}

}  // namespace cam_core
