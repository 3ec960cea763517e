/*
 * Gathers from the host application what work on the active CAM setup needs, or the first
 * complaint that stops it. The checks run from document to CAM product to setup to models, and
 * each relies on what the one before it found. An attempt carries the user interface and either
 * the filled dictionary with an empty text, or None with the complaint to show.
 */
#include "borvia/cam_context.hpp"

#include <vector>

#include "borvia/host.hpp"

namespace borvia {
namespace {

constexpr char NO_DOCUMENT_TEXT[] = "Please open a model file.";
constexpr char NO_CAM_TEXT[] = "CAM Product not accessible.";
constexpr char NO_SETUP_TEXT[] = "Please activate a CAM Setup.";
constexpr char NO_MODELS_TEXT[] = "No models found in the active setup.";

// The inverse of the matrix that maps work coordinates into the model frame.
py::object model_to_wcs_transform(const std::vector<py::object>& system) {
  py::object wcs_to_model = host_core().attr("Matrix3D").attr("create")();
  wcs_to_model.attr("setWithCoordinateSystem")(system[0], system[1], system[2], system[3]);
  // invert() changes a matrix in place, so it runs on a copy and wcs_to_model keeps the forward
  // mapping.
  py::object transform = wcs_to_model.attr("copy")();
  transform.attr("invert")();
  return transform;
}

CamContextAttempt complaint(const py::object& ui, const char* text) { return {ui, py::none(), text}; }

}  // namespace

py::object first_active_setup(py::handle cam) {
  // The loop's handle is borrowed, so the answer takes its own reference to outlive the iteration.
  for (const py::handle setup : cam.attr("setups"))
    if (py::bool_(setup.attr("isActive"))) return py::reinterpret_borrow<py::object>(setup);
  return py::none();
}

CamContextAttempt cam_context_of(py::handle app) {
  const py::object ui = app.attr("userInterface");
  const py::object doc = app.attr("activeDocument");
  if (!py::bool_(doc)) return complaint(ui, NO_DOCUMENT_TEXT);
  const py::object cam = doc.attr("products").attr("itemByProductType")("CAMProductType");
  if (cam.is_none()) return complaint(ui, NO_CAM_TEXT);
  const py::object setup = first_active_setup(cam);
  if (setup.is_none()) return complaint(ui, NO_SETUP_TEXT);
  // origin, x axis, y axis, z axis; read before the models are counted.
  const std::vector<py::object> system =
      unpack(setup.attr("workCoordinateSystem").attr("getAsCoordinateSystem")(), 4);
  const py::object transform = model_to_wcs_transform(system);
  const py::object model_count = setup.attr("models").attr("count");
  if (model_count.equal(py::int_(0))) return complaint(ui, NO_MODELS_TEXT);
  py::dict context;
  context["app"] = app;
  context["ui"] = ui;
  context["doc"] = doc;
  context["cam"] = cam;
  context["setup"] = setup;
  // The z axis as the host gave it, not passed through the transform.
  context["setup_z_axis"] = system[3];
  context["modelToWcsTransform"] = transform;
  return {ui, std::move(context), {}};
}

}  // namespace borvia
