// Tapping and thread milling of tapped holes, one operation per thread size.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "borvia/guard.hpp"
#include "borvia/interpreter.hpp"
#include "borvia/host.hpp"
#include "borvia/numbers.hpp"
#include "cutting_number.hpp"
#include "feeds_and_speeds.hpp"
#include "hole_reading.hpp"
#include "libraries_and_folders.hpp"
#include "operation_writer.hpp"
#include "registration.hpp"
#include "tool_choice.hpp"

namespace cam_core {
namespace {

constexpr char TAPPING_FAILED[] = "CAM Operation (Tapping) Failed:\n{}";

// Every value of a key follows from its designation, so there is one group
// per designation, and groups follow the designations' code-point order.
struct ThreadGroupKey {
  std::string designation;
  double nominal_cm;
  double pitch_cm;
  double tap_drill_cm;  // thread milling only; 0 for tapping

  // Compares the designation first, so it alone sets the order; text order puts M10 before M6. The
  // remaining fields take part so that the comparison covers the whole key.
  bool operator<(const ThreadGroupKey& other) const {
    return std::tie(designation, nominal_cm, pitch_cm, tap_drill_cm) <
           std::tie(other.designation, other.nominal_cm, other.pitch_cm, other.tap_drill_cm);
  }
};

using ThreadGroups = std::map<ThreadGroupKey, std::vector<py::object>>;

// For message text only; values written to the host go through length_cm instead, without this
// rounding to two places.
std::string two_decimals(double value) { return borvia::fixed_text(value, 2); }

// The unit is spelled out in the expression, so the host does not have to assume one for a bare
// number.
std::string length_cm(double value_cm) { return borvia::number_text(value_cm) + " cm"; }

// -- tapping ---------------------------------------------------------------------

ThreadGroups tapping_groups(const std::vector<py::object>& holes) {
  // Collects the faces to tap under their thread size, so that one operation later covers all
  // holes of that size. Holes without thread data or without a tap face are left out, and a size
  // with no remaining hole gets no group.
  ThreadGroups groups;
  for (const py::object& hole : holes) {
    const std::optional<py::object> row = thread_data(hole);
    if (!row) continue;
    py::object tap_face = hole["tap_face"];
    if (!py::bool_(tap_face)) continue;
    const std::string designation = designation_of(hole);
    // The tap drill stays 0 because tapping never uses it; as it is the same for each hole, it
    // cannot split a group.
    const ThreadGroupKey key{designation, nominal_diameter_cm(designation, *row), pitch_cm(*row), 0.0};
    groups[key].push_back(std::move(tap_face));
  }
  return groups;
}

// Describes a right-hand tapping cycle as a drilling operation on the selected faces. Heights stay
// at the plan's default, so the writer applies them after the operation is created.
OperationPlan tapping_plan(const ThreadGroupKey& group, py::object tap, const std::vector<py::object>& faces) {
  OperationPlan plan;
  plan.strategy = "drill";
  plan.display_name = "Tap " + group.designation;
  plan.tool = std::move(tap);
  plan.steps = {
      set_expression("cycleType", "'right-tapping'"),
      set_expression("holeMode", "'selection-faces'"),
      set_faces("holeFaces", face_list(faces)),
      set_expression("bottomHeight_mode", "'from hole bottom'"),
      set_expression("bottomHeight_offset", "0 mm"),
      set_expression("breakThroughDepth", "0 mm"),
  };
  plan.feeds_section = SECTION_TAPPING;
  plan.not_created_message = "Failed to add Tapping operation for " + group.designation;
  // The pitch is written on the created operation, not on the input, and is skipped when that
  // operation has no such parameter.
  plan.on_created = {set_expression_if_present("threadPitch", length_cm(group.pitch_cm))};
  return plan;
}

// Makes one operation per thread size and returns those the host created. A None or empty hole
// list returns the empty collection before the library is queried. A size without a tap is
// reported and passed over, and the other sizes still go ahead.
py::object tapping_ops(py::handle holes_list, py::handle setup, py::handle library, py::handle preset, py::handle ui,
                       py::handle folder_ops) {
  const py::object created = new_operation_collection();
  if (!borvia::truthy(holes_list)) return created;
  const ThreadGroups groups = tapping_groups(hole_records(holes_list));
  const BuildTarget target{setup, folder_ops, preset, ui};
  for (const auto& [group, faces] : groups) {
    // A tap must match both diameter and pitch, since it cuts one fixed thread. The criteria take
    // centimetres: a 10 mm thread with 1.5 mm pitch is searched as 1.0 and 0.15.
    const py::object taps = query_tools(library, {tool_type_is(TOOL_TYPE_TAP),
                                                  real_criterion("tool_diameter", py::float_(group.nominal_cm)),
                                                  real_criterion("tool_threadPitch", py::float_(group.pitch_cm))});
    if (!py::bool_(taps)) {
      // Multiplying by 10 turns centimetres into millimetres for the reader, so 1.0 and 0.15 are
      // shown as 10.00 and P1.50.
      borvia::message_box(ui, "Warning: Tool for " + group.designation + " (" + DIAMETER_LETTER +
                                  two_decimals(group.nominal_cm * 10) + ", P" + two_decimals(group.pitch_cm * 10) +
                                  ") not found in selected library. Skipping Tapping.");
      continue;
    }
    // The first match is taken, in the order the query returned them.
    add_operation(tapping_plan(group, taps[py::int_(0)].attr("tool"), faces), target, created);
  }
  return created;
}

// -- thread milling --------------------------------------------------------------

ThreadGroups thread_milling_groups(const std::vector<py::object>& holes) {
  // Groups like the tapping version, but also needs the tap drill size, because the milling offset
  // is computed from it. A hole whose table row gives no tap drill is left out.
  ThreadGroups groups;
  for (const py::object& hole : holes) {
    const std::optional<py::object> row = thread_data(hole);
    if (!row) continue;
    const std::optional<double> tap_drill = tap_drill_mm(*row);
    if (!tap_drill) continue;
    const std::string designation = designation_of(hole);
    // The table gives the drill in millimetres while the key holds centimetres, so 8.5 becomes
    // 0.85.
    const ThreadGroupKey key{designation, nominal_diameter_cm(designation, *row), pitch_cm(*row), *tap_drill / 10.0};
    groups[key].push_back(hole["tap_face"]);
  }
  return groups;
}

// The thread mills that fit inside the thread, largest first; equal ones in
// the query's order.
std::vector<Measured> fitting_thread_mills(py::handle results, double nominal_cm) {
  std::vector<Measured> candidates;
  for (Measured& mill : measured_tools(results)) {
    // The comparison is strict: a mill as wide as the thread would have no room to circle. For a
    // nominal 1.0 cm, mills of 0.6, 0.8 and 1.0 leave 0.8 and 0.6, in that order after sorting.
    if (mill.diameter_cm < nominal_cm) candidates.push_back(std::move(mill));
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Measured& a, const Measured& b) { return a.diameter_cm > b.diameter_cm; });
  return candidates;
}

// Lays out the steps so that the parameters which may be absent come early: a missing pitch or
// offset parameter stops the operation with its own message before the later values are written.
OperationPlan thread_milling_plan(const ThreadGroupKey& group, py::object thread_mill,
                                  const std::vector<py::object>& faces) {
  const std::string& designation = group.designation;
  OperationPlan plan;
  plan.strategy = "thread";
  plan.display_name = "Thread (Mill) " + designation;
  plan.tool = std::move(thread_mill);
  plan.steps = {
      set_expression("holeMode", "'selection-faces'"),
      set_faces("circularFaces", face_list(faces)),
      set_expression_or_stop("threadPitch", length_cm(group.pitch_cm),
                             "Could not find API parameter 'threadPitch' for " + designation),
  };
  // The offset is the radial distance from the drilled wall to the nominal diameter. A 1.0 cm
  // thread over a 0.85 cm drill gives 0.5 - 0.425 = 0.075 cm.
  const double offset_cm = group.nominal_cm / 2.0 - group.tap_drill_cm / 2.0;
  const std::string no_offset_parameter = "Could not find API parameter 'pitchDiameterOffset' for " + designation;
  // A drill wider than the thread, such as 0.85 cm for a nominal 0.8 cm, gives -0.025 and cannot
  // be cut. A zero offset is not refused.
  if (offset_cm < 0) {
    // Looking the parameter up first lets its absence be reported in place of the refusal, which
    // the writer shows only after all steps have passed.
    plan.steps.push_back(require_or_stop("pitchDiameterOffset", no_offset_parameter));
    plan.refusal = "Error calculating offset for " + designation + ": Nominal Dia is smaller than Drill Dia.";
    return plan;
  }
  plan.steps.push_back(set_expression_or_stop("pitchDiameterOffset", length_cm(offset_cm), no_offset_parameter));
  // The elements of an initializer list are const, so each step is copied into the loop variable
  // and that copy is moved into the plan.
  for (ParameterStep step : {
           set_expression("threadingHand", "'right'"),
           set_expression("bottomHeight_mode", "'from hole bottom'"),
           set_expression("bottomHeight_offset", "0 mm"),
           set_expression("topHeight_mode", "'from hole top'"),
           set_expression("topHeight_offset", "0 mm"),
           set_expression("doMultiplePasses", "true"),
           set_expression("stepover", "0.5 mm"),
       }) {
    plan.steps.push_back(std::move(step));
  }
  plan.feeds_section = SECTION_MILLING;
  // Thread mills keep the heights the host gives them.
  plan.heights = false;
  plan.not_created_message = "Failed to create Thread Milling op for " + designation;
  return plan;
}

// Without a catch-all: a failure here is the run's to report.
py::object thread_milling_ops(py::handle holes_list, py::handle setup, py::handle library, py::handle preset,
                              py::handle ui, py::handle folder_ops) {
  // Follows the same course as tapping, but picks the tool in two stages: the library is searched
  // by pitch, then the results are narrowed by diameter. Each stage has its own message, so the
  // user learns whether the pitch or the size was lacking.
  const py::object created = new_operation_collection();
  if (!borvia::truthy(holes_list)) return created;
  const ThreadGroups groups = thread_milling_groups(hole_records(holes_list));
  const BuildTarget target{setup, folder_ops, preset, ui};
  for (const auto& [group, faces] : groups) {
    const std::string pitch_text = two_decimals(group.pitch_cm * 10);
    // Diameter is not a criterion here because a thread mill may be any size below the thread's,
    // so an exact match would reject usable tools.
    const py::object mills = query_tools(
        library, {tool_type_is(TOOL_TYPE_THREAD_MILL), real_criterion("tool_threadPitch", py::float_(group.pitch_cm))});
    if (!py::bool_(mills)) {
      borvia::message_box(ui, "Warning: No 'thread mill' tool found for Pitch " + pitch_text +
                                  " mm in selected library. Skipping " + group.designation + ".");
      continue;
    }
    const std::vector<Measured> candidates = fitting_thread_mills(mills, group.nominal_cm);
    if (candidates.empty()) {
      borvia::message_box(ui, "Warning: Found tools for Pitch " + pitch_text +
                                  " mm, but NONE are small enough to fit inside " + group.designation + " (" +
                                  DIAMETER_LETTER + two_decimals(group.nominal_cm * 10) + " mm).");
      continue;
    }
    // The list is sorted largest first and is not empty here, so the front is the widest mill that
    // fits.
    add_operation(thread_milling_plan(group, candidates.front().tool, faces), target, created);
  }
  return created;
}

}  // namespace

void register_thread_builders(py::module_& m) {
  m.def(
      "_helper_create_tapping_ops",
      [](py::object tapped_holes_list, py::object setup, py::object mainLib, py::object material_db, py::object ui,
         py::object folder_ops) {
        // On failure the fallback supplies a new, empty collection, so the caller still gets a
        // collection but not the operations gathered before the failure.
        return borvia::guarded(
            TAPPING_FAILED, ui,
            [&] { return tapping_ops(tapped_holes_list, setup, mainLib, material_db, ui, folder_ops); },
            [] { return new_operation_collection(); });
      },
      py::arg("tapped_holes_list"), py::arg("setup"), py::arg("mainLib"), py::arg("material_db"), py::arg("ui"),
      py::arg("folder_ops"));
  m.def(
      "_helper_create_thread_milling_ops",
      [](py::object tapped_holes_list, py::object setup, py::object mainLib, py::object material_db, py::object ui,
         py::object folder_ops) {
        // An exception raised here passes through pybind11 to the Python caller.
        return thread_milling_ops(tapped_holes_list, setup, mainLib, material_db, ui, folder_ops);
      },
      py::arg("tapped_holes_list"), py::arg("setup"), py::arg("mainLib"), py::arg("material_db"), py::arg("ui"),
      py::arg("folder_ops"));
}

}  // namespace cam_core
