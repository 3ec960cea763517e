// Rough and finish bore milling of the holes whose top diameter lies in the
// bore window, one pair of operations per top diameter.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "borvia/guard.hpp"
#include "borvia/interpreter.hpp"
#include "borvia/numbers.hpp"
#include "cutting_number.hpp"
#include "feeds_and_speeds.hpp"
#include "hole_reading.hpp"
#include "libraries_and_folders.hpp"
#include "module_state.hpp"
#include "operation_writer.hpp"
#include "registration.hpp"
#include "tool_choice.hpp"

namespace cam_core {
namespace {

constexpr char BORE_FAILED[] = "CAM Operation (Bore Milling) Failed:\n{}";
// Top diameters are grouped at one decimal (mm); the window allows half of it.
constexpr int BORE_DIAMETER_DECIMALS = 1;
constexpr double WINDOW_SLACK_MM = 0.05;

// The module's ratios, read at each call so that a rebinding takes effect.
struct BoreRatios {
  double rough_tool;
  double finish_tool;
  double stepover_ceiling;
};

BoreRatios current_ratios() {
  return {real_from(module_value("ROUGH_TOOL_RATIO"), "ROUGH_TOOL_RATIO"),
          real_from(module_value("FINISH_TOOL_RATIO"), "FINISH_TOOL_RATIO"),
          real_from(module_value("STEPOVER_CEILING"), "STEPOVER_CEILING")};
}

struct BoreWindow {
  double min_mm;
  std::optional<double> max_mm;  // none: no upper limit

  bool holds(double top_dia_mm) const {
    if (top_dia_mm < min_mm - WINDOW_SLACK_MM) return false;
    return !(max_mm && top_dia_mm > *max_mm + WINDOW_SLACK_MM);
  }
};

// Top faces by top diameter (mm, one decimal), smallest first.
std::map<double, std::vector<py::object>> bore_groups(const std::vector<py::object>& holes, const BoreWindow& window) {
  std::map<double, std::vector<py::object>> groups;
  for (const py::object& hole : holes) {
    std::vector<py::object> faces = wall_faces(hole);
    if (faces.empty()) continue;
    const double top_dia_mm = borvia::round_to(face_diameter_cm(faces.front()) * 10.0, BORE_DIAMETER_DECIMALS);
    if (!window.holds(top_dia_mm)) continue;
    groups[top_dia_mm].push_back(std::move(faces.front()));
  }
  return groups;
}

// Radial passes of the rough operation: how many, and how wide each is in
// whole millimetres.
struct RoughPasses {
  py::int_ count;
  py::int_ step_mm;

  bool several() const { return py::int_(1) < count; }
};

// a / b and math.ceil as the interpreter does them, so that a mill of no
// width (a largest step of 0 mm) fails as a division by zero instead of
// giving a count out of nothing.
py::object quotient(py::handle a, py::handle b) {
  PyObject* result = PyNumber_TrueDivide(a.ptr(), b.ptr());
  if (result == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(result);
}

py::int_ rounded_up(py::handle value) { return py::module_::import("math").attr("ceil")(value); }

RoughPasses rough_passes(double hole_dia_mm, double rough_dia_mm, double stepover_ceiling) {
  const double material_mm = hole_dia_mm / 2.0 - rough_dia_mm / 2.0;
  const double max_step_mm = rough_dia_mm * stepover_ceiling;
  const py::int_ count =
      material_mm <= max_step_mm ? py::int_(1) : rounded_up(quotient(py::float_(material_mm), py::float_(max_step_mm)));
  const py::int_ step_mm = material_mm <= 0 ? py::int_(0) : rounded_up(quotient(py::float_(material_mm), count));
  return {count, step_mm};
}

// `hole_text` is the group's diameter text, formatted once for both names.
std::string bore_name(const char* kind, const std::string& hole_text, const ToolChoice& tool) {
  return std::string("Bore ") + kind + " " + DIAMETER_SIGN + hole_text + " (T" + fmt_dia(tool.diameter_cm) + ")";
}

OperationPlan bore_plan(std::string name, py::object tool, const std::vector<py::object>& faces) {
  OperationPlan plan;
  plan.strategy = "bore";
  plan.display_name = std::move(name);
  plan.tool = std::move(tool);
  plan.steps = {
      set_expression("holeMode", "'selection-faces'"),
      set_faces("circularFaces", face_list(faces)),
      set_expression("topHeight_mode", "'from hole top'"),
      set_expression("bottomHeight_mode", "'from hole bottom'"),
  };
  plan.feeds_section = SECTION_MILLING;
  return plan;
}

OperationPlan rough_plan(const std::string& hole_text, const ToolChoice& tool, const RoughPasses& passes,
                         const std::vector<py::object>& faces) {
  OperationPlan plan = bore_plan(bore_name("Rough", hole_text, tool), tool.tool, faces);
  plan.steps.push_back(set_expression("useStockToLeave", "true"));
  plan.steps.push_back(let_host_process_events());
  plan.steps.push_back(set_expression("stockToLeave", "0.2 mm"));
  if (passes.several()) {
    plan.steps.push_back(set_expression("doMultiplePasses", "true"));
    plan.steps.push_back(set_expression("numberOfStepovers", borvia::number_text(passes.count)));
    plan.steps.push_back(set_expression("stepover", borvia::number_text(passes.step_mm) + " mm"));
  }
  return plan;
}

OperationPlan finish_plan(const std::string& hole_text, const ToolChoice& tool, const std::vector<py::object>& faces) {
  OperationPlan plan = bore_plan(bore_name("Finish", hole_text, tool), tool.tool, faces);
  plan.steps.push_back(set_expression("useStockToLeave", "false"));
  plan.steps.push_back(set_expression("plungeAngle", "4 deg"));
  return plan;
}

py::object bore_milling_ops(py::handle holes_list, py::handle setup, py::handle library, py::handle preset,
                            py::handle bore_min_mm, py::handle bore_max_mm, py::handle ui, py::handle folder_ops) {
  const py::object created = new_operation_collection();
  if (!borvia::truthy(holes_list)) return created;
  const BoreRatios ratios = current_ratios();
  const BoreWindow window{real_from(bore_min_mm, "bore_min_mm"),
                          bore_max_mm.is_none() ? std::nullopt
                                                : std::optional<double>(real_from(bore_max_mm, "bore_max_mm"))};
  const BuildTarget target{setup, folder_ops, preset, ui};
  for (const auto& [dia_mm, faces] : bore_groups(hole_records(holes_list), window)) {
    const double hole_dia_cm = dia_mm / 10.0;
    const ToolChoice rough = find_best_endmill(library, py::float_(dia_mm * ratios.rough_tool / 10.0));
    if (!rough.found()) continue;
    const double rough_dia_mm = rough.diameter_cm * 10.0;
    ToolChoice finish = find_best_endmill(library, py::float_(rough_dia_mm * ratios.finish_tool / 10.0));
    if (!finish.found()) finish = rough;

    const RoughPasses passes = rough_passes(dia_mm, rough_dia_mm, ratios.stepover_ceiling);
    // A rough operation the host did not create still leaves its finish.
    const std::string hole_text = fmt_dia(hole_dia_cm);
    add_operation(rough_plan(hole_text, rough, passes, faces), target, created);
    add_operation(finish_plan(hole_text, finish, faces), target, created);
  }
  return created;
}

}  // namespace

void register_bore_builder(py::module_& m) {
  m.def(
      "_helper_create_bore_milling_ops",
      [](py::object bore_holes_list, py::object setup, py::object mainLib, py::object material_db,
         py::object bore_min_mm, py::object bore_max_mm, py::object ui, py::object folder_ops) {
        return borvia::guarded(
            BORE_FAILED, ui,
            [&] {
              return bore_milling_ops(bore_holes_list, setup, mainLib, material_db, bore_min_mm, bore_max_mm, ui,
                                      folder_ops);
            },
            [] { return new_operation_collection(); });
      },
      py::arg("bore_holes_list"), py::arg("setup"), py::arg("mainLib"), py::arg("material_db"), py::arg("bore_min_mm"),
      py::arg("bore_max_mm"), py::arg("ui"), py::arg("folder_ops"));
}

}  // namespace cam_core
