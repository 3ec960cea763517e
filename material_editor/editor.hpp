// What the material editor's files share: the module's own names, the
// document's unit, the tier text and the stored numbers as the form holds
// them.
#pragma once

#include <pybind11/pybind11.h>

#include <map>
#include <optional>
#include <string>

namespace material_editor {

namespace py = pybind11;

// The row of the preset list that chooses nothing.
constexpr const char* PROMPT_ROW = "--- Select Material to Edit ---";

// A module-level name of material_editor, read now (`materials_db`,
// `_material_manager_state`, ...).
py::object module_value(const char* name);

// The document's length unit text, "mm" when it cannot be read.
py::object document_unit();
bool in_inch_document();

// The editor state, loaded afresh and made the module's.
py::dict load_all_dbs();

// The tier text of a tier list, "ERROR_FORMATTING" when it cannot be made.
std::string format_fn_tiers(py::handle fn_tiers_list, bool to_inch);

// The stored numbers of the tier text the form shows, by the text shown for
// each: inch text is rounded, so a number the user left as shown keeps its
// stored value rather than the rounded text's. A text shown for two
// different stored numbers keeps neither.
class ShownNumbers {
 public:
  void add(const std::string& text, double stored);
  std::optional<double> stored_for(const std::string& text) const;

 private:
  std::map<std::string, std::optional<double>> by_text_;
};

struct ShownTiers {
  ShownNumbers diameters;
  ShownNumbers feeds;
};

// (sorted tiers, none) or (none, message); the message is shown through
// `ui` when it is set. A number typed as shown in `shown` keeps its stored
// value instead of being read from its text.
py::tuple parse_fn_tiers(py::handle fn_tiers_str, py::handle ui, bool from_inch, const ShownTiers& shown = {});

// What the form's tier text shows: the tiers of the preset on the form, or
// nothing (a new preset's example text).
void remember_shown_tiers(py::handle fn_tiers_list, bool to_inch);
void forget_shown_tiers();
// The stored numbers of the tier text now on the form, for a save in a
// document of unit `inch`.
ShownTiers shown_tiers(bool inch);

// The stored numbers of a preset keep one meaning in every document: cutting
// speeds in m/min, the feed per tooth in mm. The host's value inputs hold
// database units (cm/s, cm) and show them in their unit type, so the form
// converts on the way in and out.
py::object speed_for_input(py::handle stored_m_per_min);
py::object tooth_feed_for_input(py::handle stored_mm);
double speed_from_input(py::handle input);
double tooth_feed_from_input(py::handle input);

// The preset whose values the form could not be filled with since it was
// last chosen, or none while the form holds what it claims (a chosen
// preset's values, or a cleared form).
py::object unfilled_preset();

// The form functions.
void populate_fields(py::handle inputs, py::handle material_name);
void clear_fields(py::handle inputs);
void refresh_ui(py::handle inputs, py::handle ui);

}  // namespace material_editor
