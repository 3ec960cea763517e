// The CAM context of the active setup and the choice of the thread table.
// Nothing here catches errors: the callers' catch-alls report them.
#include "context.hpp"

#include <vector>

#include "borvia/host.hpp"
#include "module_state.hpp"
#include "registration.hpp"

namespace cam_core {
namespace {

constexpr char NO_DOCUMENT_TEXT[] = "Please open a model file.";
constexpr char NO_CAM_TEXT[] = "CAM Product not accessible.";
constexpr char NO_SETUP_TEXT[] = "Please activate a CAM Setup.";
constexpr char NO_MODELS_TEXT[] = "No models found in the active setup.";

// The inverse of the matrix that maps work coordinates into the model frame.
py::object model_to_wcs_transform(const std::vector<py::object>& system) {
  py::object wcs_to_model = borvia::host_core().attr("Matrix3D").attr("create")();
  wcs_to_model.attr("setWithCoordinateSystem")(system[0], system[1], system[2], system[3]);
  py::object transform = wcs_to_model.attr("copy")();
  transform.attr("invert")();
  return transform;
}

py::object cam_context(const py::object& app) {
  const py::object ui = app.attr("userInterface");
  const py::object doc = app.attr("activeDocument");
  if (!py::bool_(doc)) {
    borvia::message_box(ui, NO_DOCUMENT_TEXT);
    return py::none();
  }
  const py::object cam = doc.attr("products").attr("itemByProductType")("CAMProductType");
  if (cam.is_none()) {
    borvia::message_box(ui, NO_CAM_TEXT);
    return py::none();
  }
  const py::object setup = find_active_setup(cam);
  if (setup.is_none()) {
    borvia::message_box(ui, NO_SETUP_TEXT);
    return py::none();
  }
  // origin, x axis, y axis, z axis; read before the models are counted.
  const std::vector<py::object> system =
      borvia::unpack(setup.attr("workCoordinateSystem").attr("getAsCoordinateSystem")(), 4);
  const py::object transform = model_to_wcs_transform(system);
  const py::object model_count = setup.attr("models").attr("count");
  if (model_count.equal(py::int_(0))) {
    borvia::message_box(ui, NO_MODELS_TEXT);
    return py::none();
  }
  py::dict context;
  context["app"] = app;
  context["ui"] = ui;
  context["doc"] = doc;
  context["cam"] = cam;
  context["setup"] = setup;
  context["setup_z_axis"] = system[3];
  context["modelToWcsTransform"] = transform;
  return std::move(context);
}

}  // namespace

py::object get_thread_db(const py::object& app) {
  const py::object application = py::bool_(app) ? app : borvia::host_application();
  if (borvia::is_inch_unit(borvia::document_length_unit(application))) return py::module_::import("un_threads").attr("UN_THREAD_RANGES");
  return module_value("iso_threads").attr("ISO_THREAD_RANGES");
}

py::object find_active_setup(const py::object& cam_obj) {
  for (const py::handle setup : cam_obj.attr("setups"))
    if (py::bool_(setup.attr("isActive"))) return py::reinterpret_borrow<py::object>(setup);
  return py::none();
}

void register_context(py::module_& m) {
  m.def("get_thread_db", &get_thread_db, py::arg("app") = py::none());
  m.def("find_active_setup", &find_active_setup, py::arg("cam_obj"));
  m.def("_helper_get_cam_context", &cam_context, py::arg("app"));
}

}  // namespace cam_core
