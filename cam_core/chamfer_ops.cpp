// One chamfer over the top edge of every hole no wider than the spot drill.
#include <string>
#include <vector>

#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/numbers.hpp"
#include "cutting_number.hpp"
#include "feeds_and_speeds.hpp"
#include "hole_reading.hpp"
#include "libraries_and_folders.hpp"
#include "operation_writer.hpp"
#include "registration.hpp"
#include "tool_choice.hpp"
#include "borvia/interpreter.hpp"

namespace cam_core {
namespace {

constexpr char CHAMFER_FAILED[] = "CAM Operation (Chamfer) Failed:\n{}";
constexpr int TOP_DIAMETER_DECIMALS = 6;
// Slack on top of the rounding, so that a hole exactly as wide as the spot drill counts as fitting
// despite floating-point error in the conversion from centimetres.
constexpr double SAME_DIAMETER_MM = 0.000001;

// One operation covers holes of different widths, so the name carries the spot drill's diameter
// and not that of a hole.
OperationPlan chamfer_plan(py::object spot_drill, double spot_drill_dia_cm, const std::vector<py::object>& faces) {
  OperationPlan plan;
  plan.strategy = "drill";
  plan.display_name = "Chamfer (G82) \u00F8" + fmt_dia(spot_drill_dia_cm);
  plan.tool = std::move(spot_drill);
  plan.steps = {
      set_expression("cycleType", "'counter-boring'"),
      set_expression("dwellingPeriod", "2 s"),
      set_expression("holeMode", "'selection-faces'"),
      set_faces("holeFaces", face_list(faces)),
      set_expression("bottomHeight_mode", "'to chamfer width'"),
      set_expression("toChamferWidth", "0.1 mm"),
      set_expression("topHeight_mode", "'from hole top'"),
      set_expression("topHeight_offset", "0 mm"),
  };
  plan.feeds_section = SECTION_DRILLING;
  return plan;
}

py::object chamfer_ops(py::handle holes_list, py::handle spot_drill, py::handle setup, py::handle preset, py::handle ui,
                       py::handle folder_ops) {
  const py::object created = new_operation_collection();
  // Having no holes or no spot drill is a normal outcome: the caller gets an empty collection and
  // no message.
  if (!borvia::truthy(holes_list) || spot_drill.is_none()) return created;
  const std::optional<py::object> diameter = tool_diameter(spot_drill);
  // A spot drill whose diameter cannot be read is reported here and ends the run with an empty
  // collection, since no hole could be compared with it.
  if (!diameter) {
    borvia::message_box(ui, "Error: Could not read tool_diameter from Chamfer tool '" +
                                py::str(spot_drill.attr("description")).cast<std::string>() + "'.");
    return created;
  }
  // A diameter that is neither an int nor a float raises a TypeError here, which is left to the
  // guarded wrapper in register_chamfer_builder.
  const double spot_drill_dia_cm = real_from(*diameter, "tool_diameter");
  const double spot_drill_dia_mm = spot_drill_dia_cm * 10.0;

  std::vector<py::object> faces;
  for (const py::object& hole : hole_records(holes_list)) {
    // Only the first wall is measured and chamfered; the deeper steps of a stepped hole play no
    // part. A hole without walls is skipped.
    std::vector<py::object> walls = wall_faces(hole);
    if (walls.empty()) continue;
    // With a 10 mm spot drill, a wall of 1.00000001 cm becomes 10.0000001 mm, rounds to 10.0 and
    // is taken, while one of 10.001 mm is left out.
    const double top_dia_mm = borvia::round_to(face_diameter_cm(walls.front()) * 10.0, TOP_DIAMETER_DECIMALS);
    if (top_dia_mm <= spot_drill_dia_mm + SAME_DIAMETER_MM) faces.push_back(std::move(walls.front()));
  }
  if (faces.empty()) return created;

  const BuildTarget target{setup, folder_ops, preset, ui};
  const py::object operation =
      create_operation(chamfer_plan(py::reinterpret_borrow<py::object>(spot_drill), spot_drill_dia_cm, faces), target);
  // The result can be none, and such a result is kept out of the collection.
  if (!operation.is_none()) created.attr("add")(operation);
  return created;
}

}  // namespace

void register_chamfer_builder(py::module_& m) {
  m.def(
      "_helper_create_chamfer_ops",
      [](py::object all_hole_objects, py::object spot_drill_tool, py::object setup, py::object material_db,
         py::object ui, py::object folder_ops) {
        return borvia::guarded(
            CHAMFER_FAILED, ui,
            [&] { return chamfer_ops(all_hole_objects, spot_drill_tool, setup, material_db, ui, folder_ops); },
            [] { return new_operation_collection(); });
      },
      py::arg("all_hole_objects"), py::arg("spot_drill_tool"), py::arg("setup"), py::arg("material_db"),
      py::arg("ui"), py::arg("folder_ops"));
}

}  // namespace cam_core
