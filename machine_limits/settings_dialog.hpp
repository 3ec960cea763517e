// What the three entry points of the machine settings dialog share: the
// document's unit and how the tier rows are named and counted.
#pragma once

#include <pybind11/pybind11.h>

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

// handle_input_changed, handle_execute.
void register_dialog_changes(py::module_& m);
void register_dialog_save(py::module_& m);

}  // namespace machine_limits
