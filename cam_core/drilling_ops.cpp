// Centre drilling and deep drilling of plain holes, and of tapped holes
// before they are tapped or thread-milled.
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/interpreter.hpp"
#include "borvia/numbers.hpp"
#include "feeds_and_speeds.hpp"
#include "hole_reading.hpp"
#include "libraries_and_folders.hpp"
#include "machine_settings.hpp"
#include "operation_writer.hpp"
#include "registration.hpp"
#include "tool_choice.hpp"

namespace cam_core {
namespace {

constexpr char NORMAL_DRILL_FAILED[] = "CAM Operation (Normal Drill) Failed:\n{}";
constexpr char TAP_DRILL_FAILED[] = "CAM Operation (Tap Drill) Failed:\n{}";
constexpr char CENTER_DRILL_NORMAL_HOLES[] = "Center Drill (Normal Holes)";
constexpr char CENTER_DRILL_TAPPED_HOLES[] = "Center Drill (Tapped Holes)";
constexpr char NOT_IN_LIBRARY[] = " found in selected library. Skipping those holes.";
// A drill this close to the group's diameter is named as the group's own.
constexpr double SAME_DIAMETER_CM = 1e-6;

// Groups compare as the tuples (diameter, through, designation): smaller
// first, blind before through, designations by code point (UTF-8 bytes
// order as code points do).
struct DrillGroupKey {
  // Compared exactly, so it must be rounded before it becomes a key; otherwise tiny measuring
  // differences would split one size into several groups. Both group builders round to
  // GROUP_DIAMETER_DECIMALS.
  double diameter_cm;
  bool through;
  // Empty for plain holes, which leaves diameter and through to tell their groups apart.
  std::string designation;

  bool operator<(const DrillGroupKey& other) const {
    return std::tie(diameter_cm, through, designation) <
           std::tie(other.diameter_cm, other.through, other.designation);
  }
};

using DrillGroups = std::map<DrillGroupKey, std::vector<py::object>>;
using DrillName = std::string (*)(const DrillGroupKey& group, const ToolChoice& drill);
// The warning for a diameter without a drill; none: the group is passed
// over in silence (the run tells of tap drills, by family).
using NoDrillWarning = std::string (*)(double diameter_cm);

// The bottom is set relative to the hole top, 1 mm below it, so the depth of the centre mark does
// not depend on how deep the hole is.
OperationPlan centre_drill_plan(const char* name, py::object spot_drill, std::vector<py::object> faces) {
  OperationPlan plan;
  plan.strategy = "drill";
  plan.display_name = name;
  plan.tool = std::move(spot_drill);
  plan.steps = {
      set_expression("cycleType", "'drilling'"),
      set_expression("holeMode", "'selection-faces'"),
      set_expression("autoMergeHoleSegments", "true"),
      set_expression("bottomHeight_mode", "'from hole top'"),
      set_expression("bottomHeight_offset", "-1.0 mm"),
      set_faces("holeFaces", face_list(faces)),
  };
  plan.feeds_section = SECTION_DRILLING;
  return plan;
}

OperationPlan deep_drilling_plan(std::string name, py::object drill, const DrillGroupKey& group,
                                 const std::vector<py::object>& faces) {
  OperationPlan plan;
  plan.strategy = "drill";
  plan.display_name = std::move(name);
  plan.tool = std::move(drill);
  plan.steps.push_back(set_expression("cycleType", "'deep-drilling'"));
  // The peck depth goes by the hole's diameter, not the tool's.
  if (std::optional<std::string> peck = peck_depth_expression(group.diameter_cm * 10.0)) {
    // Without a peck depth for this diameter the step is left out and the operation keeps the
    // value it already has. The diameter is passed in millimetres, so a group of 0.8 cm asks for 8
    // mm.
    plan.steps.push_back(set_expression_quietly("peckingDepth", *peck));
  }
  plan.steps.push_back(set_expression("holeMode", "'selection-faces'"));
  plan.steps.push_back(set_expression("autoMergeHoleSegments", "true"));
  plan.steps.push_back(set_expression("bottomHeight_mode", "'from hole bottom'"));
  // One setting applies to the whole operation, which is why through and blind holes of equal
  // diameter must be in separate groups.
  plan.steps.push_back(set_expression("drillTipThroughBottom", group.through ? "true" : "false"));
  plan.steps.push_back(set_expression("breakThroughDepth", "0 mm"));
  plan.steps.push_back(set_faces("holeFaces", face_list(faces)));
  plan.feeds_section = SECTION_DRILLING;
  return plan;
}

std::string plain_drill_name(const DrillGroupKey& group, const ToolChoice& drill) {
  std::string name = std::string("Drill ") + DIAMETER_SIGN + fmt_dia(group.diameter_cm);
  // The tool is named only when it differs from the hole: a 0.84 cm drill for a 0.85 cm group is
  // 0.01 cm off and gets the suffix. The negated test also adds it when a diameter is NaN.
  if (!(std::abs(group.diameter_cm - drill.diameter_cm) < SAME_DIAMETER_CM)) {
    name += " (Tool " + fmt_dia(drill.diameter_cm) + ")";
  }
  return name;
}

std::string no_plain_drill(double diameter_cm) {
  return std::string("Warning: No drill for ") + DIAMETER_SIGN + fmt_dia(diameter_cm) + NOT_IN_LIBRARY;
}

// The designation keeps apart the names of threads that share a tap drill size; the diameter shown
// is that of the drill chosen, not of the group.
std::string tap_drill_name(const DrillGroupKey& group, const ToolChoice& drill) {
  return "Drill For " + group.designation + " (" + DIAMETER_SIGN + fmt_dia(drill.diameter_cm) + ")";
}

// One centre-drilling operation over every wall of every hole, when the
// library has a spot drill.
void add_centre_drilling(const std::vector<py::object>& holes, const char* name, py::handle library,
                         const BuildTarget& target, const py::object& created) {
  std::vector<py::object> faces;
  for (const py::object& hole : holes) {
    // Moving out of the returned vector is fine, as the range-for keeps that temporary alive until
    // the loop ends.
    for (py::object& face : wall_faces(hole)) faces.push_back(std::move(face));
  }
  if (faces.empty()) return;
  const py::object spot_drills = query_tools(library, {tool_type_is(TOOL_TYPE_SPOT_DRILL)});
  // A library without a spot drill only drops the centre drilling; drill_holes goes on to the deep
  // drilling.
  if (!py::bool_(spot_drills)) return;
  // The first match is taken whatever its diameter, since one tool serves all the walls.
  const py::object spot_drill = spot_drills[py::int_(0)].attr("tool");
  add_operation(centre_drill_plan(name, spot_drill, std::move(faces)), target, created);
}

void add_deep_drilling(const DrillGroups& groups, DrillName name_of, NoDrillWarning no_drill, py::handle library,
                       const BuildTarget& target, const py::object& created) {
  // Groups of one diameter follow each other; the search for them is the
  // same, so one warning tells of them all.
  std::optional<double> warned_cm;
  for (const auto& [group, faces] : groups) {
    const ToolChoice drill = find_best_drill(library, py::float_(group.diameter_cm));
    if (!drill.found()) {
      if (no_drill && warned_cm != group.diameter_cm) borvia::message_box(target.ui, no_drill(group.diameter_cm));
      warned_cm = group.diameter_cm;
      continue;
    }
    add_operation(deep_drilling_plan(name_of(group, drill), drill.tool, group, faces), target, created);
  }
}

// Each wall by its own diameter: the steps of a stepped hole land in
// different groups, and only a hole's deepest step counts as through.
DrillGroups plain_drill_groups(const std::vector<py::object>& holes) {
  DrillGroups groups;
  for (const py::object& hole : holes) {
    for (py::handle segment : hole["is_through_segments"]) {
      py::object face = segment["face"];
      const bool through = py::bool_(segment["is_through"]);
      // Rounding brings walls of nearly equal measured diameter under one key, and so into one
      // operation.
      const double diameter = borvia::round_to(face_diameter_cm(face), GROUP_DIAMETER_DECIMALS);
      groups[DrillGroupKey{diameter, through, ""}].push_back(std::move(face));
    }
  }
  return groups;
}

// The tap drill (mm) of a hole whose thread row lists one.
std::optional<double> hole_tap_drill_mm(py::handle hole) {
  const std::optional<py::object> row = thread_data(hole);
  if (!row) return std::nullopt;
  return tap_drill_mm(*row);
}

double tap_drill_group_cm(double tap_drill_mm) {
  return borvia::round_to(tap_drill_mm / 10.0, GROUP_DIAMETER_DECIMALS);
}

DrillGroups tap_drill_groups(const std::vector<py::object>& holes) {
  DrillGroups groups;
  for (const py::object& hole : holes) {
    const std::optional<double> tap_drill = hole_tap_drill_mm(hole);
    if (!tap_drill) continue;
    const double diameter = tap_drill_group_cm(*tap_drill);
    const bool through = py::len(hole["actual_diameters_cm"]) == py::len(hole["all_faces"]);
    std::vector<py::object>& faces = groups[DrillGroupKey{diameter, through, designation_of(hole)}];
    for (py::object& face : wall_faces(hole)) faces.push_back(std::move(face));
  }
  return groups;
}

// What tells the drilling of plain holes from that of tapped holes.
struct DrillingKind {
  const char* centre_drill_name;
  DrillGroups (*groups_of)(const std::vector<py::object>& holes);
  DrillName name_of;
  NoDrillWarning no_drill;
};

const DrillingKind PLAIN_HOLES{CENTER_DRILL_NORMAL_HOLES, plain_drill_groups, plain_drill_name, no_plain_drill};
const DrillingKind TAPPED_HOLES{CENTER_DRILL_TAPPED_HOLES, tap_drill_groups, tap_drill_name, nullptr};

py::object drill_holes(const DrillingKind& kind, py::handle holes_list, py::handle setup, py::handle library,
                       py::handle preset, py::handle ui, py::handle folder_ops) {
  const py::object created = new_operation_collection();
  if (!borvia::truthy(holes_list)) return created;
  const std::vector<py::object> holes = hole_records(holes_list);
  const BuildTarget target{setup, folder_ops, preset, ui};
  add_centre_drilling(holes, kind.centre_drill_name, library, target, created);
  add_deep_drilling(kind.groups_of(holes), kind.name_of, kind.no_drill, library, target, created);
  return created;
}

// The tap-drill groups, by diameter then designation, for which the drill
// search finds nothing: (designation, tap drill in mm, the group's holes).
// The run leaves their holes out of tapping and thread milling.
py::list tap_drill_groups_without_drill(py::handle holes_list, py::handle library) {
  struct Group {
    double tap_drill_mm;
    py::list holes;
  };
  std::map<std::pair<double, std::string>, Group> groups;
  for (const py::object& hole : hole_records(holes_list)) {
    const std::optional<double> tap_drill = hole_tap_drill_mm(hole);
    if (!tap_drill) continue;
    const auto at =
        groups.try_emplace({tap_drill_group_cm(*tap_drill), designation_of(hole)}, Group{*tap_drill, py::list()}).first;
    at->second.holes.append(hole);
  }
  py::list undrilled;
  std::optional<std::pair<double, bool>> last_search;  // diameter, drill found
  for (const auto& [key, group] : groups) {
    const double diameter_cm = key.first;
    if (!last_search || last_search->first != diameter_cm)
      last_search = {diameter_cm, find_best_drill(library, py::float_(diameter_cm)).found()};
    if (last_search->second) continue;
    undrilled.append(py::make_tuple(key.second, group.tap_drill_mm, group.holes));
  }
  return undrilled;
}

void def_drilling_builder(py::module_& m, const char* name, const char* failure, const char* holes_arg,
                          const DrillingKind& kind) {
  // The lambda holds `kind` by reference and `failure` as a bare pointer for as long as Python can
  // call the function, so both must have static lifetime, as the constants of this file do.
  m.def(
      name,
      [failure, &kind](py::object holes_list, py::object setup, py::object mainLib, py::object material_db,
                       py::object ui, py::object folder_ops) {
        return borvia::guarded(
            failure, ui, [&] { return drill_holes(kind, holes_list, setup, mainLib, material_db, ui, folder_ops); },
            [] { return new_operation_collection(); });
      },
      py::arg(holes_arg), py::arg("setup"), py::arg("mainLib"), py::arg("material_db"), py::arg("ui"),
      py::arg("folder_ops"));
}

}  // namespace

void register_drilling_builders(py::module_& m) {
  def_drilling_builder(m, "_helper_create_drilling_ops", NORMAL_DRILL_FAILED, "normal_holes_list", PLAIN_HOLES);
  def_drilling_builder(m, "_helper_create_tap_drills", TAP_DRILL_FAILED, "tapped_holes_list", TAPPED_HOLES);
  m.def("_tap_drill_groups_without_drill", &tap_drill_groups_without_drill, py::arg("tapped_holes_list"),
        py::arg("mainLib"));
}

}  // namespace cam_core
