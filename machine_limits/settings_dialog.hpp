// What the three entry points of the machine settings dialog share: the
// document's unit and how the tier rows are named and counted.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

namespace machine_limits {

namespace py = pybind11;

// Millimetre-based values are shown in inches in an inch document and in
// millimetres in every other; the heights in the document's own unit.
struct DialogUnits {
  py::object unit_text;  // the document's length unit, as the host gives it
  bool inch;
  std::string label;     // "in" or "mm"
};

DialogUnits dialog_units(py::handle app);

// The ids of tier row `index`'s three inputs ("peckMin_0", ...).
std::string min_id(long long index);
std::string max_id(long long index);
std::string peck_id(long long index);

// The module's dialog state, `_settings_state`, as bound now.
py::object settings_state();
// Its "peck_row_count", 0 when absent.
long long peck_row_count();
void set_peck_row_count(long long count);

// Whether the open dialog was built whole from the settings file. A build
// that failed half way shows defaults or some of the rows only, so OK must
// not save what it shows over the user's file.
bool built_whole();
void set_built_whole(bool whole);

// Why the height of input `id` ("clearanceHeight", "retractHeight"), in
// millimetres, cannot be saved, or nothing.
std::optional<std::string> height_refusal(const std::string& id, double mm);

// What the dialog showed for each stored value, by input id. Shown inch
// values are rounded, so converting an entry the user left alone back to
// millimetres would change a value nobody edited; OK keeps the stored value
// of such an entry instead.
void remember_shown(const std::string& id, py::handle shown, py::handle stored);
void forget_shown(const std::string& id);
// The stored value behind input `id` while `entry` is what was shown there;
// none once the entry was changed, or for an input that showed no stored value.
py::object kept_value(const std::string& id, py::handle entry);

// handle_input_changed, handle_execute.
void register_dialog_changes(py::module_& m);
void register_dialog_save(py::module_& m);

}  // namespace machine_limits
