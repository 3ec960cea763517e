/*
 * Fills the main command's dialog and, while it is open, shows or hides the inputs that hang on a
 * check box. build_main_dialog works from top to bottom and keeps input objects under their ids in
 * cam_core's _commandInputs, where the run reads them after OK. The document's length unit is
 * settled first, because labels, default thread and the bore minimum shown follow from it. Presets
 * and library paths are checked before the lists built from them. Later changes reach
 * follow_main_dialog_change, which works from the table in dependent_inputs.
 */
#include "main_dialog.hpp"

#include "shared_state.hpp"
#include "shared_texts.hpp"

#include <borvia/dialog_inputs.hpp>
#include <borvia/host.hpp>
#include <borvia/interpreter.hpp>
#include <borvia/numbers.hpp>
#include <borvia/store_notices.hpp>

#include <string>
#include <vector>

namespace hole_commands {
namespace {

// Compared with the whole preset name; when no name equals it, add_preset_list falls back to the
// first preset.
constexpr const char* kDefaultPreset = "AL6061 (Al-Mg-Si)";
constexpr const char* kNoLibraries =
    "CRITICAL: No Local Tool Libraries (.json) found.\n"
    "Please check your library path:\n"
    "...\\Autodesk\\CAM360\\libraries\\Local";

// Every size typed into a dialog that is not in inches is taken as
// millimetres, whatever the document's unit.
struct UnitVariant {
  bool inch;
  std::string size_unit;
  std::string tapping_label;
  // Looked for as a part of each designation, so it needs no pitch or other suffix.
  const char* default_thread;
};

// Anything that is not an inch unit gets the metric variant, so a document in centimetres also
// shows "mm" and M12.
UnitVariant unit_variant(py::handle display_units) {
  if (borvia::is_inch_unit(display_units)) return {true, "in", "Tapping (2B)", "1/2"};
  return {false, "mm", "Tapping (H6)", "M12"};
}

// A text input shown only while its check box is ticked; kept for the run
// under its own id.
void add_remembered_hidden_text(py::handle inputs, const char* id, const std::string& label,
                                const std::string& text) {
  remember_input(id, borvia::add_hidden_text(inputs, id, label, text));
}

// Returns nothing, so build_main_dialog can leave with it in a single return statement. The dialog
// itself stays open with what was added before the failure.
void stop_building(py::handle command, py::handle ui, const char* message) {
  borvia::message_box(ui, message);
  command.attr("cancelButtonText") = "Close";
}

// Presets in code-point order; the default preset, else the first, selected.
void add_preset_list(py::handle inputs, py::handle material_db) {
  py::object presets = borvia::add_text_list_drop_down(inputs, "materialPreset", "Material Preset");
  bool default_found = false;
  for (py::handle name : borvia::sorted(material_db)) {
    const bool is_default = name.equal(py::str(kDefaultPreset));
    default_found = default_found || is_default;
    borvia::add_list_item(presets, name, is_default);
  }
  // Needed because the run reads the name of the selected item, so the list should not be left
  // without a selection.
  if (!default_found) borvia::select_first_item_if_any(presets);
  remember_input("materialPreset", presets);
}

void add_library_list(py::handle inputs) {
  py::object libraries = borvia::add_text_list_drop_down(inputs, "toolLibrary", "Tool Library");
  // The names are the keys of _tool_lib_paths; the run looks the chosen one up in the same
  // dictionary to get its path.
  for (py::handle name : borvia::sorted(cam_core_value("_tool_lib_paths"))) borvia::add_list_item(libraries, name, false);
  borvia::select_first_item_if_any(libraries);
  remember_input("toolLibrary", libraries);
}

// The thread sizes by major diameter, smallest first; equal diameters keep
// the table's order. Each size is looked up in the table as get_thread_db
// answers it at that moment.
py::object designations_by_diameter() {
  // Column 3 of a thread's row is its major diameter in millimetres, the same value
  // major_diameter_mm reads for the window in the run.
  const py::cpp_function major_diameter(
      [](py::handle designation) { return cam_core_value("get_thread_db")()[designation][py::int_(3)]; });
  return borvia::sorted(cam_core_value("get_thread_db")(), major_diameter);
}

void add_thread_range_lists(py::handle inputs, const UnitVariant& variant) {
  py::object smallest = borvia::add_text_list_drop_down(inputs, "minThreadCut", "Min Thread Cut Size");
  py::object largest = borvia::add_text_list_drop_down(inputs, "maxThreadCut", "Max Thread Cut Size");
  // A drop-down holds one selection, so only the smallest size that names
  // the default is selected: an M12 row, not the M125 one listed after it.
  const py::str default_thread(variant.default_thread);
  bool default_selected = false;
  for (py::handle designation : designations_by_diameter()) {
    // Takes the first match in ascending diameter: for "M12", a row such as "M12x1.75" comes
    // before "M125x6", and once it is selected the later match is passed over.
    const bool is_default = !default_selected && borvia::contains(designation, default_thread);
    default_selected = default_selected || is_default;
    borvia::add_list_item(smallest, designation, is_default);
    borvia::add_list_item(largest, designation, false);
  }
  py::object largest_items = largest.attr("listItems");
  // The rows ascend by diameter, so the last one is the largest size. Together with the default in
  // the other list, the window starts out as the default thread and everything above it.
  const auto last_index = static_cast<long long>(py::len(largest_items)) - 1;
  largest_items.attr("item")(last_index).attr("isSelected") = true;
  // Both stay hidden until follow_main_dialog_change sees createThreadCuttingOps ticked.
  smallest.attr("isVisible") = false;
  largest.attr("isVisible") = false;
  remember_input("minThreadCut", smallest);
  remember_input("maxThreadCut", largest);
}

// The constant is in millimetres, but the text is read back in the dialog's unit, so it has to be
// converted here. A minimum of 12.7 mm would show as 0.5 in an inch dialog.
std::string bore_minimum_text(const UnitVariant& variant) {
  py::object bore_min_mm = cam_core_value("BORE_MIN_DIA_MM");
  if (!variant.inch) return borvia::number_text(bore_min_mm);
  return borvia::number_text(borvia::round_to(bore_min_mm.cast<double>() / borvia::MM_PER_INCH, 3));
}

// Each check box and the inputs it shows while ticked.
struct DependentInputs {
  const char* check_box;
  std::vector<const char*> dependents;
};

// The ids must match those given to the inputs in build_main_dialog. An unknown dependent id is
// skipped without a message, and an unknown check box never matches a change.
const std::vector<DependentInputs>& dependent_inputs() {
  static const std::vector<DependentInputs> rules = {
      {"createBoreMillingOps", {"boreMinDiaInput", "boreMaxDiaInput"}},
      {"createChamferOps", {"chamferSpotDrillDia"}},
      {"createThreadCuttingOps", {"minThreadCut", "maxThreadCut"}},
  };
  return rules;
}

}  // namespace

void build_main_dialog(py::handle command, py::handle inputs, py::handle app, py::handle ui) {
  // A fresh dictionary comes before the first remember_input, so that inputs of an earlier dialog
  // cannot be taken for this one's.
  set_cam_core_value("_commandInputs", py::dict());
  py::object display_units = borvia::document_length_unit(app);
  // read_sizes uses this entry to decide whether the typed sizes are inches.
  remember_input("_display_units", display_units);
  const UnitVariant variant = unit_variant(display_units);

  inputs.attr("addImageCommandInput")("logoImage", "", resource_file("icon.png"));

  borvia::StoreFileNotices notices({bound("materials")});
  py::object material_db = bound("materials").attr("get_merged_material_db")();
  // Told before the check for an empty database, so the user hears of an unusable store file even
  // when the building stops on the next line.
  notices.tell(ui);
  if (!py::bool_(material_db)) return stop_building(command, ui, kNoPresets);
  add_preset_list(inputs, material_db);

  // Stored before it is tested, because add_library_list and the run both read it from cam_core
  // and not from a local value.
  set_cam_core_value("_tool_lib_paths", cam_core_value("_get_local_tool_libraries")(ui));
  if (!py::bool_(cam_core_value("_tool_lib_paths"))) return stop_building(command, ui, kNoLibraries);
  add_library_list(inputs);
  // The run finds the check boxes by id in the dialog's inputs, so these ids must stay the same as
  // in read_options.
  borvia::add_check_box(inputs, "createNormalDrillingOps", "Drilling");
  borvia::add_check_box(inputs, "createThreadCuttingOps", "Thread Cutting");

  add_thread_range_lists(inputs, variant);

  // The label is also the name of the folder the tapping operations go into, hence it is kept for
  // the run.
  remember_input("_tapping_label", py::str(variant.tapping_label));
  borvia::add_check_box(inputs, "createTappingOps", variant.tapping_label);
  borvia::add_check_box(inputs, "createBoreMillingOps", "Bore Milling");
  add_remembered_hidden_text(inputs, "boreMinDiaInput", "Min Bore Hole Dia (" + variant.size_unit + ")",
                  bore_minimum_text(variant));
  add_remembered_hidden_text(inputs, "boreMaxDiaInput", "Max Bore Hole Dia (" + variant.size_unit + ", blank=no limit)", "");

  borvia::add_check_box(inputs, "createChamferOps", "Chamfer 45\u00b0 (G82)");
  add_remembered_hidden_text(inputs, "chamferSpotDrillDia", "Chamfer Tool Dia (" + variant.size_unit + ")", "");

  // Without the optional module the box does not exist at all; axis_mode_asked allows for that.
  if (!bound("hole_3x2").is_none()) borvia::add_check_box(inputs, "enable3plus2", "3+2 Axis (All Directions)");
}

void follow_main_dialog_change(py::handle inputs, py::handle changed_input) {
  py::object changed_id = changed_input.attr("id");
  for (const DependentInputs& rule : dependent_inputs()) {
    if (!changed_id.equal(py::str(rule.check_box))) continue;
    // The tick is passed on as it is: ticking shows the dependents and clearing the box hides them
    // again, with their contents left alone.
    py::object ticked = changed_input.attr("value");
    for (const char* dependent_id : rule.dependents) {
      py::object dependent = inputs.attr("itemById")(dependent_id);
      if (!dependent.is_none()) dependent.attr("isVisible") = ticked;
    }
    // Each check box has one rule, so the search can end at the first match.
    return;
  }
}

}  // namespace hole_commands
