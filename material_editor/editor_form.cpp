// The editor's dialog: the preset list, the action buttons and the form,
// filled from a preset or cleared for a new one.
#include <string>

#include "borvia/dialog_inputs.hpp"
#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/interpreter.hpp"
#include "borvia/store_notices.hpp"
#include "editor.hpp"
#include "registration.hpp"

namespace material_editor {
namespace {

// Builds the material editor's dialog and moves its form between two states: filled from a chosen
// preset, or cleared for a new one. Building loads the stores, adds the preset list, the buttons
// and the form, and ends by clearing. Filling and clearing both run under a guard and share the
// module's `_unfilled_preset` mark, which the save reads first and refuses on. A refresh rebuilds
// the list from a new load before it clears the form.
constexpr const char* METRIC_HELP =
    "<b>Feed Tiers Format: (Max_Dia:Feed)</b><br>Separate pairs with comma (,)<br><br>"
    "<b>Example:</b> <code>2:0.03, 6:0.08, 12:0.15</code><br>- Drills 0-2mm: 0.03 mm/rev<br>"
    "- Drills 2-6mm: 0.08 mm/rev<br>- Drills 6-12mm+: 0.15 mm/rev";
constexpr const char* INCH_HELP =
    "<b>Feed Tiers Format: (Max_Dia:Feed)</b><br>Separate pairs with comma (,)<br><br>"
    "<b>Example:</b> <code>0.08:0.001, 0.25:0.003, 0.5:0.006</code><br>- Drills 0-0.08in: 0.001 in/rev<br>"
    "- Drills 0.08-0.25in: 0.003 in/rev<br>- Drills 0.25-0.5in+: 0.006 in/rev";
// Real input text, not a hint: a new material saved with it unchanged is stored with these tiers.
constexpr const char* METRIC_NEW_TIERS = "2:0.03, 4:0.06, 10:0.14";
constexpr const char* INCH_NEW_TIERS = "0.08:0.001, 0.25:0.003, 0.5:0.006";
constexpr const char* POPULATE_FAILED = "Failed in populate_fields:\n{}";
constexpr const char* CLEAR_FAILED = "Failed in clear_fields:\n{}";

struct FormUnits {
  std::string speed;       // label and unit type of the three speeds
  std::string tooth;       // label of the feed per tooth
  std::string tooth_type;  // its unit type
  const char* help;
};

FormUnits form_units(bool inch) {
  if (inch) return {"ft/min", "in/tooth", "in", INCH_HELP};
  return {"m/min", "mm/tooth", "mm", METRIC_HELP};
}

// Zero reads the same in every unit, so one starting value serves the speeds and the feed per
// tooth alike.
py::object zero_value() { return borvia::host_core().attr("ValueInput").attr("createByReal")(0.0); }

void add_value_input(py::handle form, const char* id, const std::string& label, const std::string& unit_type) {
  form.attr("children").attr("addValueInput")(id, label, unit_type, zero_value());
}

// The prompt row goes in first because clear_form returns the list to its first item, which must
// be the row that chooses nothing.
void add_sorted_names(py::handle list, py::handle merged_db) {
  borvia::add_list_item(list, py::str(PROMPT_ROW), true);
  for (py::handle name : borvia::sorted(merged_db))
    borvia::add_list_item(list, name, false);
}

void create_ui(py::handle inputs, py::handle /*app*/) {
  if (!py::bool_(module_value("MATERIALS_AVAILABLE"))) {
    borvia::add_read_only_text_box(inputs, "error", py::str("Error: Could not load materials"), 2);
    return;
  }
  // Set up before the load and told after it, so that what the load notes about an unusable file
  // can reach the user.
  borvia::StoreFileNotices notices({module_value("materials_db")});
  const py::dict state = load_all_dbs();
  notices.tell(borvia::UserInterface::fetched_late());
  const FormUnits units = form_units(in_inch_document());

  add_sorted_names(borvia::add_text_list_drop_down(inputs, "materialList", "Select Material"), state["merged_db"]);

  const py::object buttons = borvia::add_expanded_group(inputs, "btnGroup", "Actions");
  borvia::add_button(buttons.attr("children"), "newBtn", "Clear for New Material");
  borvia::add_button(buttons.attr("children"), "deleteBtn", "Delete/Reset Selected").attr("isEnabled") = false;

  const py::object form = borvia::add_expanded_group(inputs, "formGroup", "Material Editor");
  const py::object children = form.attr("children");
  children.attr("addStringValueInput")("matName", "Material Name", "").attr("isReadOnly") = true;
  borvia::add_read_only_text_box(children, "matSource", py::str("Source: (Select a material)"), 1);
  add_value_input(form, "matDrillVc", "Drilling Vc (" + units.speed + ")", units.speed);
  children.attr("addStringValueInput")("matDrillFnTiers", "Drilling Feed Tiers", "");
  borvia::add_read_only_text_box(children, "fnTiersHelp", py::str(units.help), 8);
  add_value_input(form, "matTapVc", "Tapping Vc (" + units.speed + ")", units.speed);
  add_value_input(form, "matMillVc", "Milling Vc (" + units.speed + ")", units.speed);
  add_value_input(form, "matMillFz", "Milling Fz (" + units.tooth + ")", units.tooth_type);

  // Comes last because clear_form needs both groups to exist. It makes the name editable, puts in
  // the example tiers and drops an `_unfilled_preset` mark left by an earlier dialog.
  clear_fields(inputs);
}

// A form input or button, none when it is not there.
py::object child(py::handle group, const char* id) { return group.attr("children").attr("itemById")(id); }

// A missing section becomes an empty one, so a preset without "Tapping" shows a tapping speed of
// 0. The default covers a missing key only: a section stored as null comes back as none, and
// reading a number from it raises, which leaves the preset marked as unfilled.
py::object section(py::handle preset, const char* name) { return preset.attr("get")(name, py::dict()); }

py::object number_in(py::handle section, const char* key) { return section.attr("get")(key, 0.0); }

void set_if_there(py::handle input, const char* member, py::handle value) {
  if (!input.is_none()) input.attr(member) = value;
}

std::string source_text(bool builtin, bool user) {
  // Tested before the single cases, since a preset in both stores would otherwise be labelled as
  // purely custom.
  if (user && builtin) return "Source: User (Overriding Default)";
  if (user) return "Source: User (Custom)";
  if (builtin) return "Source: Default (Read-Only)";
  return "";
}

// Whether the form now holds the preset's values.
bool fill_form(py::handle inputs, py::handle material_name) {
  py::object state = module_value("_material_manager_state");
  // True for a state without the key and also for an empty database, so either one causes a new
  // load.
  if (!py::bool_(state.attr("get")("merged_db"))) state = load_all_dbs();
  const py::object preset = state["merged_db"].attr("get")(material_name);
  // An unknown or empty preset returns before any input is touched: the form keeps its earlier
  // contents, and the mark set by populate_fields blocks OK.
  if (!py::bool_(preset)) return false;

  const bool builtin = state["default_db_keys"].contains(material_name);
  const bool user = state["user_db"].contains(material_name);

  const py::object form = inputs.attr("itemById")("formGroup");
  const py::object buttons = inputs.attr("itemById")("btnGroup");
  if (form.is_none() || buttons.is_none()) return false;

  const py::object drilling = section(preset, "Drilling");
  const py::object tapping = section(preset, "Tapping");
  const py::object milling = section(preset, "Milling");

  const py::object name = child(form, "matName");
  set_if_there(name, "value", material_name);
  // A built-in name is locked, so saving stores a user preset under that same name. A purely
  // custom name stays editable; saving under a changed name adds an entry and leaves the old one.
  set_if_there(name, "isReadOnly", py::bool_(builtin));
  set_if_there(child(form, "matSource"), "text", py::str(source_text(builtin, user)));
  // Stored m/min become the input's cm/s here: 60 m/min goes in as 100 cm/s.
  set_if_there(child(form, "matDrillVc"), "value", speed_for_input(number_in(drilling, "Vc")));
  const py::object tier_input = child(form, "matDrillFnTiers");
  if (!tier_input.is_none()) {
    const py::object fn_tiers = drilling.attr("get")("fn_tiers", py::list());
    const bool inch = in_inch_document();
    tier_input.attr("value") = py::str(format_fn_tiers(fn_tiers, inch));
    // Must use the same unit as the text just written, because the save looks up stored numbers by
    // the text shown for them.
    remember_shown_tiers(fn_tiers, inch);
  }
  set_if_there(child(form, "matTapVc"), "value", speed_for_input(number_in(tapping, "Vc")));
  set_if_there(child(form, "matMillVc"), "value", speed_for_input(number_in(milling, "Vc")));
  set_if_there(child(form, "matMillFz"), "value", tooth_feed_for_input(number_in(milling, "fz")));
  // Only a preset in the user store can be deleted; for one that is also built in, deleting brings
  // the default back.
  set_if_there(child(buttons, "deleteBtn"), "isEnabled", py::bool_(user));
  return true;
}

// Kept on the Python module, where unfilled_preset reads it back for the save.
void set_unfilled_preset(py::handle name) { py::module_::import("material_editor").attr("_unfilled_preset") = name; }

void clear_form(py::handle inputs) {
  const py::object form = inputs.attr("itemById")("formGroup");
  const py::object buttons = inputs.attr("itemById")("btnGroup");
  const py::object list = inputs.attr("itemById")("materialList");
  if (form.is_none() || buttons.is_none()) return;

  const py::object name = child(form, "matName");
  set_if_there(name, "value", py::str(""));
  set_if_there(name, "isReadOnly", py::bool_(false));
  set_if_there(child(form, "matSource"), "text", py::str("Source: New Custom Material"));
  for (const char* id : {"matDrillVc", "matTapVc", "matMillVc", "matMillFz"})
    set_if_there(child(form, id), "value", py::float_(0.0));
  set_if_there(child(form, "matDrillFnTiers"), "value",
               py::str(in_inch_document() ? INCH_NEW_TIERS : METRIC_NEW_TIERS));
  // Without this, a 0.25 remembered from the last preset would give its stored millimetres to the
  // example's 0.25.
  forget_shown_tiers();
  set_if_there(child(buttons, "deleteBtn"), "isEnabled", py::bool_(false));

  // delete_chosen works on the list's selected row, not on the form's name, so the list must not
  // stay on the old preset.
  if (!list.is_none()) borvia::select_first_item_if_any(list);
}

}  // namespace

py::object unfilled_preset() { return module_value("_unfilled_preset"); }

void populate_fields(py::handle inputs, py::handle material_name) {
  // A fill that stops half way leaves zeros, example tiers or the last
  // preset's numbers beside this preset's name: OK must not save them.
  set_unfilled_preset(material_name);
  // Stays false both when fill_form raises and when it returns false; the guard's own result would
  // not show the second case.
  bool filled = false;
  borvia::guarded(POPULATE_FAILED, borvia::UserInterface::fetched_late(),
                  [&] { filled = fill_form(inputs, material_name); });
  if (filled) set_unfilled_preset(py::none());
}

void clear_fields(py::handle inputs) {
  // The mark is dropped only after a clear that ran through; if it raised, an earlier mark stays
  // and OK is still refused.
  if (borvia::guarded(CLEAR_FAILED, borvia::UserInterface::fetched_late(), [&] { clear_form(inputs); }))
    set_unfilled_preset(py::none());
}

void refresh_ui(py::handle inputs, py::handle /*ui*/) {
  const py::object list = inputs.attr("itemById")("materialList");
  if (list.is_none()) return;
  list.attr("listItems").attr("clear")();
  // The load also replaces the module's state, so later fills see the stores as they are after a
  // deletion. The rows must be back before clear_fields selects the first one.
  add_sorted_names(list, load_all_dbs()["merged_db"]);
  clear_fields(inputs);
}

void register_editor_form(py::module_& m) {
  m.def("create_ui", &create_ui, py::arg("inputs"), py::arg("app"));
  m.def("populate_fields", &populate_fields, py::arg("inputs"), py::arg("material_name"));
  m.def("clear_fields", &clear_fields, py::arg("inputs"));
  m.def("refresh_ui", &refresh_ui, py::arg("inputs"), py::arg("ui"));
}

}  // namespace material_editor
