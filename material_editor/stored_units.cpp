// Stored speeds and feeds per tooth in and out of the host's value inputs,
// through the host's units manager.
#include "borvia/host.hpp"
#include "borvia/numbers.hpp"
#include "editor.hpp"

namespace material_editor {
namespace {

constexpr const char* STORED_SPEED_UNIT = "m/min";
constexpr const char* STORED_TOOTH_FEED_UNIT = "mm";
constexpr const char* DATABASE_UNITS = "internalUnits";
// A stored number keeps what the user typed; a conversion there and back
// leaves noise in the last binary digits (155 becomes 155.00000000000003),
// which would change the file without a change on the form.
constexpr int STORED_DIGITS = 12;

py::object units_manager() { return borvia::host_application().attr("activeProduct").attr("unitsManager"); }

py::object to_database_units(py::handle stored, const char* unit) {
  return units_manager().attr("convert")(stored, unit, DATABASE_UNITS);
}

double from_database_units(py::handle input, const char* unit) {
  const double converted = borvia::real_value(units_manager().attr("convert")(input.attr("value"), DATABASE_UNITS, unit));
  return borvia::round_significant(converted, STORED_DIGITS);
}

}  // namespace

py::object speed_for_input(py::handle stored_m_per_min) { return to_database_units(stored_m_per_min, STORED_SPEED_UNIT); }
py::object tooth_feed_for_input(py::handle stored_mm) { return to_database_units(stored_mm, STORED_TOOTH_FEED_UNIT); }
double speed_from_input(py::handle input) { return from_database_units(input, STORED_SPEED_UNIT); }
double tooth_feed_from_input(py::handle input) { return from_database_units(input, STORED_TOOTH_FEED_UNIT); }

}  // namespace material_editor
