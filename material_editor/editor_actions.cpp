// What the editor's dialog does: choosing a preset, clearing the form,
// deleting a user preset, and saving the form with OK.
#include <cmath>
#include <string>

#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "editor.hpp"
#include "registration.hpp"

namespace material_editor {
namespace {

constexpr const char* INPUT_CHANGED_FAILED = "Input Changed Failed:\n{}";
constexpr const char* EXECUTE_FAILED = "Execute Failed:\n{}";

using borvia::quoting;

py::object materials() { return module_value("materials_db"); }

// The prompt is recognised by its text, so the row's position in the list does not matter.
bool is_prompt(py::handle row) {
  const py::object name = row.attr("name");
  return name.equal(py::str(PROMPT_ROW));
}

// A button reports its click once: its value is set back at once.
bool take_click(py::handle button) {
  if (!py::bool_(button.attr("value"))) return false;
  // Should the host report this reset as a change of its own, the value is false by then and the
  // test above ignores it.
  button.attr("value") = false;
  return true;
}

// Choosing the prompt row, or having no row selected, gives the empty form for a new preset.
void follow_list_choice(py::handle inputs, py::handle list) {
  const py::object row = list.attr("selectedItem");
  if (!row.is_none() && !is_prompt(row))
    populate_fields(inputs, row.attr("name"));
  else
    clear_fields(inputs);
}

void delete_chosen(py::handle inputs, py::handle ui) {
  const py::object list = inputs.attr("itemById")("materialList");
  if (list.is_none()) return borvia::message_box(ui, "Error: Material list not found.", "Delete Error");
  const py::object row = list.attr("selectedItem");
  if (row.is_none()) return borvia::message_box(ui, "Cannot delete. Nothing is selected.", "Delete Error");
  if (is_prompt(row)) return;
  const py::object name = row.attr("name");

  const py::module_ core = borvia::host_core();
  const py::object answer = ui.attr("messageBox")(
      quoting("Are you sure you want to delete '{}'?\n\n(This only deletes your custom version. If it's a Default, "
              "it will reset.)",
              name),
      "Confirm Deletion", core.attr("MessageBoxButtonTypes").attr("YesNoButtonType"));
  if (answer.equal(core.attr("DialogResults").attr("DialogNo"))) return;

  // A copy: should the save fail, the snapshot still matches the file, and
  // the form goes on telling the preset's source truly.
  const py::object user_db = load_all_dbs()["user_db"].attr("copy")();
  if (!user_db.contains(name))
    return borvia::message_box(ui, quoting("Error: '{}' not found in user database.", name), "Error");
  user_db.attr("pop")(name);
  const py::tuple result = materials().attr("save_user_material_db")(user_db);
  if (!py::bool_(result[0]))
    return borvia::message_box(ui, quoting("Failed to save changes:\n{}", result[1]), "Error");
  borvia::message_box(ui, quoting("'{}' has been deleted/reset.", name), "Success");
  refresh_ui(inputs, ui);
}

// The id is tested before take_click, so a button's value is reset only when the change came from
// that button.
void follow_change(py::handle inputs, py::handle changed_input, py::handle ui) {
  const py::object id = changed_input.attr("id");
  if (id.equal(py::str("materialList")))
    follow_list_choice(inputs, changed_input);
  else if (id.equal(py::str("newBtn")) && take_click(changed_input))
    clear_fields(inputs);
  else if (id.equal(py::str("deleteBtn")) && take_click(changed_input))
    delete_chosen(inputs, ui);
}

// A speed or feed per tooth of the form, as the preset stores it.
struct FormNumber {
  const char* id;
  const char* name;  // as messages name it
  double (*stored)(py::handle input);
};

constexpr FormNumber DRILL_VC{"matDrillVc", "Drilling Vc", speed_from_input};
constexpr FormNumber TAP_VC{"matTapVc", "Tapping Vc", speed_from_input};
constexpr FormNumber MILL_VC{"matMillVc", "Milling Vc", speed_from_input};
constexpr FormNumber MILL_FZ{"matMillFz", "Milling Fz", tooth_feed_from_input};

// A form's number that is no finite number has been refused: its message
// has been shown, nothing is saved.
struct NotFinite {};

double stored_number(py::handle form, const FormNumber& number, py::handle ui) {
  const double value = number.stored(form.attr("children").attr("itemById")(number.id));
  // An infinite speed would be stored as Infinity, and the run would then
  // feed at the machine's maximum.
  if (!std::isfinite(value)) {
    borvia::message_box(ui, std::string(number.name) + " must be a finite number.", "Save Error");
    throw NotFinite{};
  }
  return value;
}

py::dict preset_from(py::handle form, py::handle fn_tiers, py::handle ui) {
  py::dict drilling, tapping, milling, preset;
  drilling["Vc"] = stored_number(form, DRILL_VC, ui);
  drilling["fn_tiers"] = fn_tiers;
  tapping["Vc"] = stored_number(form, TAP_VC, ui);
  tapping["fn_is_pitch"] = true;
  milling["Vc"] = stored_number(form, MILL_VC, ui);
  milling["fz"] = stored_number(form, MILL_FZ, ui);
  preset["Drilling"] = drilling;
  preset["Tapping"] = tapping;
  preset["Milling"] = milling;
  return preset;
}

// OK on a form that could not be filled for the chosen preset.
void refuse_unfilled(py::handle ui, py::handle name) {
  borvia::message_box(ui,
                      quoting("'{}' could not be shown in the form, so nothing was saved.\n\n"
                              "Correct that preset in the user preset file, or choose another material.",
                              name),
                      "Save Error");
}

bool save_form(py::handle inputs, py::handle ui) {
  const py::object form = inputs.attr("itemById")("formGroup");
  if (form.is_none()) {
    borvia::message_box(ui, "Error: Could not find 'formGroup'.", "Save Error");
    return false;
  }
  const py::object unfilled = unfilled_preset();
  if (!unfilled.is_none()) {
    refuse_unfilled(ui, unfilled);
    return false;
  }
  const py::object children = form.attr("children");
  const py::object name = children.attr("itemById")("matName").attr("value").attr("strip")();
  const py::object tier_text = children.attr("itemById")("matDrillFnTiers").attr("value");
  if (!py::bool_(name)) {
    borvia::message_box(ui, "Material Name cannot be empty.", "Save Error");
    return false;
  }
  const bool inch = in_inch_document();
  const py::tuple parsed = parse_fn_tiers(tier_text, ui, inch, shown_tiers(inch));
  if (parsed[0].is_none()) return false;
  py::dict preset;
  try {
    preset = preset_from(form, parsed[0], ui);
  } catch (const NotFinite&) {
    return false;
  }

  // The file as it is now, not the dialog's snapshot: a save never undoes a
  // change made since the dialog opened.
  const py::object user_db = materials().attr("load_user_material_db")();
  user_db[name] = preset;
  const py::tuple result = materials().attr("save_user_material_db")(user_db);
  if (!py::bool_(result[0])) {
    borvia::message_box(ui, quoting("Failed to save material:\n{}", result[1]), "Save Error");
    return false;
  }
  borvia::message_box(ui, quoting("Material '{}' has been saved successfully.", name), "Save Complete");
  return true;
}

}  // namespace

// Both handlers run guarded, so an error in them is reported under its own heading. handle_execute
// returns whether the preset was saved, and false after an error; handle_input_changed returns
// nothing.
void register_editor_actions(py::module_& m) {
  m.def(
      "handle_input_changed",
      [](py::object inputs, py::object changed_input, py::object ui) {
        borvia::guarded(INPUT_CHANGED_FAILED, ui, [&] { follow_change(inputs, changed_input, ui); });
      },
      py::arg("inputs"), py::arg("changed_input"), py::arg("ui"));
  m.def(
      "handle_execute",
      [](py::object inputs, py::object ui) {
        return borvia::guarded(EXECUTE_FAILED, ui, [&] { return save_form(inputs, ui); }, [] { return false; });
      },
      py::arg("inputs"), py::arg("ui"));
}

}  // namespace material_editor
