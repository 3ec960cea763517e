/*
 * Builds the operations of a 3+2 run by handing holes to Python builders and collecting what they
 * return in one OperationGathering. build_axis_mode analyses the holes, splits them by direction,
 * then builds the setup's own direction first and the tilted ones after it. In a tilted direction
 * the holes are sorted into families, and each enabled family that has work gets a folder and its
 * builder calls. One SpotDrillWarning is passed through both groups, so they share its record of
 * whether the user has been warned.
 */
#include "axis_mode_building.hpp"

#include "hole_sorting.hpp"
#include "shared_state.hpp"
#include "tap_drill_check.hpp"

#include <borvia/host.hpp>
#include <borvia/interpreter.hpp>

#include <string>
#include <vector>

namespace hole_commands {
namespace {

constexpr const char* kNoHoles = "No accessible holes found (3+2 mode).";

// What every per-direction builder of axis_split is handed besides its
// holes and folder.
struct DirectionContext {
  // Referred to, not copied, so the settings must outlive the context; the Python objects below
  // are held by references of their own.
  const RunSettings& settings;
  py::object axis_split;
  py::object all_bodies;
  py::object direction;
  py::object setup_z_axis;
  py::object context_ui;
};

// Family "Drilling", number 2 and a label that prints as A give "Drilling Dir.2 [A]".
std::string direction_folder(const char* family, long dir_num, py::handle label) {
  return std::string(family) + " Dir." + std::to_string(dir_num) + " [" + py::str(label).cast<std::string>() + "]";
}

// Serves the axis_split builders that choose a drill. The arguments go by position, so their order
// must match the signature of each builder named by a caller.
py::object call_drill_builder(const DirectionContext& at, const char* builder, py::handle holes, py::handle folder) {
  const RunSettings& s = at.settings;
  return at.axis_split.attr(builder)(holes, s.setup, s.main_lib, s.material_db, at.context_ui, folder,
                                     at.all_bodies, at.setup_z_axis, at.direction,
                                     cam_core_value("_find_best_drill"),
                                     cam_core_value("_apply_feeds_and_speeds"));
}

// Takes the same arguments as call_drill_builder except for _find_best_drill, which is not passed.
py::object call_thread_builder(const DirectionContext& at, const char* builder, py::handle holes,
                               py::handle folder) {
  const RunSettings& s = at.settings;
  return at.axis_split.attr(builder)(holes, s.setup, s.main_lib, s.material_db, at.context_ui, folder,
                                     at.all_bodies, at.setup_z_axis, at.direction,
                                     cam_core_value("_apply_feeds_and_speeds"));
}

// The bore limits and tool constants stand between the direction and the two cam_core functions.
// They too go by position, so a swapped pair of numbers would not be noticed here.
py::object call_bore_builder(const DirectionContext& at, py::handle holes, py::handle folder) {
  const RunSettings& s = at.settings;
  return at.axis_split.attr("create_bore_milling_ops_for_dir")(
      holes, s.setup, s.main_lib, s.material_db, at.context_ui, folder, at.all_bodies, at.setup_z_axis,
      at.direction, s.bore_min_mm, bore_max_value(s), cam_core_value("ROUGH_TOOL_RATIO"),
      cam_core_value("FINISH_TOOL_RATIO"), cam_core_value("STEPOVER_CEILING"),
      cam_core_value("_find_best_endmill"), cam_core_value("_apply_feeds_and_speeds"));
}

// The tool comes right after the holes and no tool library is passed, because the spot drill has
// already been found.
py::object call_chamfer_builder(const DirectionContext& at, py::handle holes, py::handle tool, py::handle folder) {
  const RunSettings& s = at.settings;
  return at.axis_split.attr("create_chamfer_ops_for_dir")(holes, tool, s.setup, s.material_db, at.context_ui,
                                                          folder, at.all_bodies, at.setup_z_axis, at.direction,
                                                          cam_core_value("_apply_feeds_and_speeds"));
}

// The chamfer steps of both groups look the spot drill up; the first that
// finds none warns, once for the run.
struct SpotDrillWarning {
  // Both the settings and the ui are borrowed from build_axis_mode, whose call outlasts this
  // object.
  const RunSettings& settings;
  py::handle ui;
  bool shown = false;

  // Goes by `answered` alone; whether there is a tool to work with is tested separately, by
  // comparing `tool` with None.
  void tell_if_missing(const SpotDrill& spot_drill) {
    if (spot_drill.answered || shown) return;
    warn_of_missing_spot_drill(settings, ui);
    shown = true;
  }
};

void build_setup_direction(const RunSettings& settings, py::handle wcs_holes, SpotDrillWarning& no_spot_drill,
                           OperationGathering& gathering) {
  const HoleFamilies families = sort_holes(wcs_holes, settings.options, settings.window);
  build_own_direction_families(settings, families, true, gathering);
  if (!settings.options.chamfer) return;
  py::object operations = settings.setup.attr("operations");
  const SpotDrill spot_drill = find_spot_drill(settings.main_lib, settings.chamfer_dia_mm);
  no_spot_drill.tell_if_missing(spot_drill);
  if (spot_drill.tool.is_none()) return;
  // The chamfer step takes all holes of the direction, not one sorted family, and comes after the
  // families have been built.
  gathering.add_result(cam_core_value("_helper_create_chamfer_ops")(
      wcs_holes, spot_drill.tool, settings.setup, settings.material_db, settings.context[py::str("ui")],
      operations));
}

// The order of the blocks is the order in which operations are made: hole drilling, threads,
// bores, then chamfers. Each folder is created inside its block, after the block's conditions
// hold, so a skipped block leaves no folder behind.
void build_tilted_direction(const DirectionContext& at, long dir_num, py::handle dir_holes, py::handle chamfer_tool,
                            OperationGathering& gathering) {
  const RunSettings& s = at.settings;
  const RunOptions& options = s.options;
  py::object label = at.axis_split.attr("axis_label")(at.direction);
  const HoleFamilies families = sort_holes(dir_holes, options, s.window);

  if (options.drilling && !families.drilling.empty()) {
    py::object folder = folder_ops(s.setup, direction_folder("Drilling", dir_num, label));
    gathering.add_result(call_drill_builder(at, "create_drilling_ops_for_dir", families.drilling, folder));
  }
  if (options.tapping && !families.tapping.empty()) {
    py::object folder = folder_ops(s.setup, direction_folder("Tapping", dir_num, label));
    // Tap drills are requested for the whole family before any tapping, and both steps use the
    // same folder.
    gathering.add_result(call_drill_builder(at, "create_tap_drills_for_dir", families.tapping, folder));
    // Only the holes returned here are tapped. If none are, the tapping call is left out, though
    // the folder exists by then.
    py::list drilled = holes_with_tap_drill(families.tapping, s.main_lib, at.context_ui, kSkippedTapping);
    if (!drilled.empty())
      gathering.add_result(call_thread_builder(at, "create_tapping_ops_for_dir", drilled, folder));
  }
  if (options.thread_cutting && !families.thread_cutting.empty()) {
    py::object folder = folder_ops(s.setup, direction_folder("Thread Cut", dir_num, label));
    // Follows the same two steps as tapping, with thread milling as the second.
    gathering.add_result(call_drill_builder(at, "create_tap_drills_for_dir", families.thread_cutting, folder));
    py::list drilled =
        holes_with_tap_drill(families.thread_cutting, s.main_lib, at.context_ui, kSkippedThreadMilling);
    if (!drilled.empty())
      gathering.add_result(call_thread_builder(at, "create_thread_milling_ops_for_dir", drilled, folder));
  }
  // The qualifying test comes before the folder is made. Once it passes, the builder gets the
  // whole family along with the bore limits, not a filtered list.
  if (options.bore_milling && !families.bore_milling.empty() &&
      has_qualifying_bore(families.bore_milling, s.bore_min_mm)) {
    py::object folder = folder_ops(s.setup, direction_folder("Bore Mill", dir_num, label));
    gathering.add_result(call_bore_builder(at, families.bore_milling, folder));
  }
  // The tool is None both when chamfering is off and when no spot drill was found. The holes are a
  // Python object here, so emptiness is asked through truthy.
  if (options.chamfer && !chamfer_tool.is_none() && borvia::truthy(dir_holes)) {
    py::object folder = folder_ops(s.setup, direction_folder("Chamfer", dir_num, label));
    gathering.add_result(call_chamfer_builder(at, dir_holes, chamfer_tool, folder));
  }
}

void build_tilted_directions(const RunSettings& settings, py::handle axis_split, py::handle all_bodies,
                             py::handle tilted_directions, SpotDrillWarning& no_spot_drill,
                             OperationGathering& gathering) {
  // One spot drill, looked up once, serves every tilted direction.
  py::object chamfer_tool = py::none();
  if (settings.options.chamfer) {
    const SpotDrill spot_drill = find_spot_drill(settings.main_lib, settings.chamfer_dia_mm);
    no_spot_drill.tell_if_missing(spot_drill);
    chamfer_tool = spot_drill.tool;
  }

  // Numbered from 1 in ascending key order, whatever order they came in; a
  // direction that yields nothing still uses up its number.
  py::object keys = borvia::sorted(tilted_directions);
  long dir_num = 0;
  for (py::handle direction : keys) {
    // Counted before the build: if the second of three directions has nothing to make, the folders
    // read Dir.1 and Dir.3.
    ++dir_num;
    const DirectionContext at{settings,
                              py::reinterpret_borrow<py::object>(axis_split),
                              py::reinterpret_borrow<py::object>(all_bodies),
                              py::reinterpret_borrow<py::object>(direction),
                              settings.context[py::str("setup_z_axis")],
                              settings.context[py::str("ui")]};
    // The sorted keys serve to look up each direction's holes in the mapping that the split
    // returned.
    build_tilted_direction(at, dir_num, tilted_directions[direction], chamfer_tool, gathering);
  }
}

}  // namespace

std::optional<OperationGathering> build_axis_mode(const RunSettings& settings, py::handle ui) {
  py::object axis_split = bound("hole_3x2");
  const py::object& context = settings.context;
  py::object all_bodies = axis_split.attr("get_all_bodies_from_models")(settings.setup.attr("models"));
  // The fixtures are passed as a Python list under the keyword "obstacles"; the other arguments go
  // by position.
  py::object holes = axis_split.attr("analyze_all_holes_3x2")(
      settings.setup, settings.setup.attr("models"), context[py::str("setup_z_axis")],
      context[py::str("modelToWcsTransform")], context[py::str("ui")], cam_core_value("get_thread_db")(),
      py::arg("obstacles") = py::list(settings.setup.attr("fixtures")));
  // Both None and an empty result end the run here.
  if (!borvia::truthy(holes)) {
    borvia::message_box(ui, kNoHoles);
    return std::nullopt;
  }
  // The split must yield exactly two values, or Python's own unpacking error is thrown.
  const std::vector<py::object> split =
      borvia::unpack(axis_split.attr("split_by_direction")(holes, context[py::str("setup_z_axis")]), 2);
  const py::object& wcs_holes = split[0];
  const py::object& tilted_directions = split[1];

  OperationGathering gathering;
  SpotDrillWarning no_spot_drill{settings, ui};
  // The setup's direction goes first, so its results are gathered ahead of the tilted ones. Either
  // group may be empty and is then skipped.
  if (borvia::truthy(wcs_holes)) build_setup_direction(settings, wcs_holes, no_spot_drill, gathering);
  if (borvia::truthy(tilted_directions))
    build_tilted_directions(settings, axis_split, all_bodies, tilted_directions, no_spot_drill, gathering);
  // Returned even when no builder was called, for instance with every option off; nullopt is kept
  // for the case without holes.
  return gathering;
}

}  // namespace hole_commands
