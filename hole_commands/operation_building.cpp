/*
 * Turns sorted holes into operations by calling cam_core's builders and gathers what they return
 * into one host collection. build_normal_mode first runs the families of the setup's own
 * direction, then the chamfers, which take the unsorted list of holes. In tapping and thread
 * cutting the tap drills are built before the holes are filtered by holes_with_tap_drill, and the
 * tap or thread mill goes only into the holes that remain. Folders are requested family by family,
 * just before their builders run, so a family that is off or empty asks for none.
 */
#include "operation_building.hpp"

#include "shared_state.hpp"
#include "tap_drill_check.hpp"

#include <borvia/host.hpp>
#include <borvia/interpreter.hpp>
#include <borvia/numbers.hpp>

namespace hole_commands {
namespace {

// Used when the dialog left no _tapping_label in _commandInputs.
constexpr const char* kDefaultTappingFolder = "Tapping (H6)";

// Calls a builder of cam_core, looked up now, with the arguments every
// family builder takes.
py::object call_family_builder(const char* builder, py::handle holes, const RunSettings& settings,
                               py::handle folder) {
  // The order of the arguments is the builders' shared signature. Bore milling and chamfers take
  // other arguments and are therefore called directly.
  return cam_core_value(builder)(holes, settings.setup, settings.main_lib, settings.material_db,
                                 settings.context[py::str("ui")], folder);
}

}  // namespace

OperationGathering::OperationGathering()
    : collection_(borvia::host_core().attr("ObjectCollection").attr("create")()) {}

void OperationGathering::add_result(py::handle result) {
  if (!borvia::truthy(result)) return;
  // Operations are added one by one, since the result is a sequence and the collection must hold
  // the operations themselves.
  for (py::handle operation : result) collection_.attr("add")(operation);
}

py::object folder_ops(py::handle setup, const std::string& folder_name) {
  return cam_core_value("_get_folder_ops_list")(setup, folder_name);
}

SpotDrill find_spot_drill(py::handle main_lib, double chamfer_dia_mm) {
  py::object value_input = borvia::host_core().attr("ValueInput");
  py::object query = main_lib.attr("createQuery")();
  py::object criteria = query.attr("criteria");
  criteria.attr("add")("tool_type", value_input.attr("createByString")("spot drill"));
  // The host measures lengths in centimetres, so a 6 mm tool is searched for as 0.6.
  criteria.attr("add")("tool_diameter", value_input.attr("createByReal")(chamfer_dia_mm / 10.0));
  py::object results = query.attr("execute")();
  SpotDrill spot_drill;
  if (!borvia::truthy(results)) return spot_drill;
  spot_drill.answered = true;
  // The first result is taken when several spot drills have this diameter. Its tool may still be
  // none, which callers must test apart from `answered`.
  spot_drill.tool = results[py::int_(0)].attr("tool");
  return spot_drill;
}

bool has_qualifying_bore(py::handle holes, double bore_min_mm) {
  for (py::handle hole : holes) {
    py::object faces = hole[py::str("all_faces")];
    // A hole without faces has no wall to measure and cannot qualify.
    if (!borvia::truthy(faces)) continue;
    const double radius_cm = faces[py::int_(0)].attr("geometry").attr("radius").cast<double>();
    // The radius is in centimetres, so times 2 and 10 gives the diameter in millimetres. With a
    // minimum of 12 mm the limit is 11.95: a radius of 0.598 gives 11.96, rounded to 12.0, and
    // passes; 0.595 gives 11.9 and does not.
    if (borvia::round_to(radius_cm * 2 * 10.0, 1) >= bore_min_mm - 0.05) return true;
  }
  return false;
}

void warn_of_missing_spot_drill(const RunSettings& settings, py::handle ui) {
  borvia::message_box(ui, "Warning: Spot Drill \u00f8" + borvia::fixed_text(settings.chamfer_dia_mm, 2) +
                              " mm (for Chamfer) not found in selected library. Skipping Chamfer.");
}

py::object bore_max_value(const RunSettings& settings) {
  // Tested as an optional and not by its value, so "no limit" stays distinct from a number.
  if (!settings.bore_max_mm) return py::none();
  return py::float_(*settings.bore_max_mm);
}

void build_own_direction_families(const RunSettings& settings, const HoleFamilies& families, bool bore_pretest,
                                  OperationGathering& gathering) {
  // Option and list are both tested, so a ticked family without holes leaves no empty folder
  // behind.
  const RunOptions& options = settings.options;
  py::object ui = settings.context[py::str("ui")];
  if (options.drilling && !families.drilling.empty()) {
    py::object folder = folder_ops(settings.setup, "Drilling");
    gathering.add_result(call_family_builder("_helper_create_drilling_ops", families.drilling, settings, folder));
  }
  if (options.tapping && !families.tapping.empty()) {
    py::object label = cam_core_value("_commandInputs").attr("get")("_tapping_label", kDefaultTappingFolder);
    py::object folder = folder_ops(settings.setup, label.cast<std::string>());
    gathering.add_result(call_family_builder("_helper_create_tap_drills", families.tapping, settings, folder));
    // Must follow the tap-drill builder. The drills already made are kept in the gathering even
    // when no hole is left for the tap.
    py::list drilled = holes_with_tap_drill(families.tapping, settings.main_lib, ui, kSkippedTapping);
    if (!drilled.empty())
      gathering.add_result(call_family_builder("_helper_create_tapping_ops", drilled, settings, folder));
  }
  if (options.thread_cutting && !families.thread_cutting.empty()) {
    py::object folder = folder_ops(settings.setup, "Thread Cutting");
    gathering.add_result(
        call_family_builder("_helper_create_tap_drills", families.thread_cutting, settings, folder));
    py::list drilled = holes_with_tap_drill(families.thread_cutting, settings.main_lib, ui, kSkippedThreadMilling);
    if (!drilled.empty())
      gathering.add_result(call_family_builder("_helper_create_thread_milling_ops", drilled, settings, folder));
  }
  if (options.bore_milling && !families.bore_milling.empty()) {
    // Leaving the whole function is right only while bore milling is the last family; one added
    // below would be skipped as well.
    if (bore_pretest && !has_qualifying_bore(families.bore_milling, settings.bore_min_mm)) return;
    py::object folder = folder_ops(settings.setup, "Bore Milling");
    gathering.add_result(cam_core_value("_helper_create_bore_milling_ops")(
        families.bore_milling, settings.setup, settings.main_lib, settings.material_db, settings.bore_min_mm,
        bore_max_value(settings), ui, folder));
  }
}

void build_normal_mode(const RunSettings& settings, py::handle ui, py::handle holes, const HoleFamilies& families,
                       OperationGathering& gathering) {
  // No bore pretest here: the folder is requested for any untapped holes, even if the builder then
  // finds none within the limits.
  build_own_direction_families(settings, families, false, gathering);
  if (!settings.options.chamfer) return;
  py::object operations = settings.setup.attr("operations");
  const SpotDrill spot_drill = find_spot_drill(settings.main_lib, settings.chamfer_dia_mm);
  if (!spot_drill.answered) {
    warn_of_missing_spot_drill(settings, ui);
    return;
  }
  // A first result without a tool ends the chamfers with no message; the warning above is for an
  // empty query result.
  if (spot_drill.tool.is_none()) return;
  // The setup's own operations take the place of a folder, and `holes` includes tapped and
  // untapped holes alike.
  gathering.add_result(cam_core_value("_helper_create_chamfer_ops")(
      holes, spot_drill.tool, settings.setup, settings.material_db, settings.context[py::str("ui")], operations));
}

}  // namespace hole_commands
