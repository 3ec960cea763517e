// The hole searcher's dialog: one read-only box holding the report, or the
// reason there is none.
#include <pybind11/pybind11.h>

#include <string>

#include "borvia/dialog_inputs.hpp"
#include "registration.hpp"

namespace cavity_report {
namespace {

constexpr int REPORT_ROWS = 20;

// Looks the function up on the imported module at each call, so a replaced module attribute takes
// effect here.
py::object module_function(const char* name) { return py::module_::import("cavity_report").attr(name); }

// Nothing is caught here: an error from a host read, such as the setup's models, passes on to the
// caller of create_ui.
py::object report_text(py::handle app) {
  const py::tuple attempt = module_function("get_cam_context")(app);
  const py::object context = attempt[0];
  // The pair is (None, complaint) or (context, None), so the second item is read only when there
  // is no context.
  if (!py::bool_(context)) return py::str("Error: ") + py::str(attempt[1]);

  const py::object setup = context["setup"];
  const py::object holes = module_function("analyze_all_holes")(setup, setup.attr("models"), context["setup_z_axis"],
                                                                context["modelToWcsTransform"], context["ui"]);
  // The walk gives none after a failure too, having shown it through ui, so this text can follow
  // an error message.
  if (!py::bool_(holes))
    return py::str("Hole Searcher Results (Setup: ") + py::str(setup.attr("name")) +
           py::str(")\nNo accessible holes found...");
  return module_function("get_hole_report_string")(holes, setup.attr("name"));
}

}  // namespace

void register_dialog(py::module_& m) {
  m.def(
      "create_ui",
      [](py::object inputs, py::object app) {
        // Built before the box is added, so an error raised here leaves the inputs without one.
        const py::object text = report_text(app);
        borvia::add_read_only_text_box(inputs, "hole_results_textbox", text, REPORT_ROWS);
        return text;
      },
      py::arg("inputs"), py::arg("app"));
}

}  // namespace cavity_report
