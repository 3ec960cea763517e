// Stored speeds and feeds per tooth in and out of the host's value inputs,
// through the host's units manager, or with the host's fixed database units
// when there is none to ask.
#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/numbers.hpp"
#include "editor.hpp"

namespace material_editor {
namespace {

// A unit the presets store numbers in, with how many of the host's database
// units (cm/s for a speed, cm for a length) one of it makes.
struct StoredUnit {
  const char* name;
  double in_database_units;
};

constexpr StoredUnit STORED_SPEED{"m/min", 100.0 / 60.0};
constexpr StoredUnit STORED_TOOTH_FEED{"mm", 0.1};
constexpr const char* DATABASE_UNITS = "internalUnits";
// A stored number keeps what the user typed; a conversion there and back
// leaves noise in the last binary digits (155 becomes 155.00000000000003),
// which would change the file without a change on the form.
constexpr int STORED_DIGITS = 12;

// The active product's units manager, or none when there is no product to
// ask (no document open, a product without one).
py::object units_manager() {
  // The database units do not depend on the document, so the fixed factors
  // stand in for a units manager that cannot be had.
  return borvia::fallback_silently(
      [] { return py::object(borvia::host_application().attr("activeProduct").attr("unitsManager")); },
      [] { return py::object(py::none()); });
}

py::object to_database_units(py::handle stored, const StoredUnit& unit) {
  const py::object units = units_manager();
  if (units.is_none()) return py::float_(borvia::real_value(stored) * unit.in_database_units);
  return units.attr("convert")(stored, unit.name, DATABASE_UNITS);
}

double from_database_units(py::handle input, const StoredUnit& unit) {
  const py::object value = input.attr("value");
  const py::object units = units_manager();
  const double converted = units.is_none()
                               ? borvia::real_value(value) / unit.in_database_units
                               : borvia::real_value(units.attr("convert")(value, DATABASE_UNITS, unit.name));
  return borvia::round_significant(converted, STORED_DIGITS);
}

}  // namespace

py::object speed_for_input(py::handle stored_m_per_min) { return to_database_units(stored_m_per_min, STORED_SPEED); }
py::object tooth_feed_for_input(py::handle stored_mm) { return to_database_units(stored_mm, STORED_TOOTH_FEED); }
double speed_from_input(py::handle input) { return from_database_units(input, STORED_SPEED); }
double tooth_feed_from_input(py::handle input) { return from_database_units(input, STORED_TOOTH_FEED); }

}  // namespace material_editor
