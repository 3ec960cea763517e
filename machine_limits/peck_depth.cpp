#include <pybind11/pybind11.h>

#include <cmath>
#include <string>
#include <vector>

#include "peck_tiers.hpp"
#include "registration.hpp"
#include "settings_store.hpp"

namespace machine_limits {
namespace {

std::string tier_name(std::size_t index) { return "peck-depth tier " + std::to_string(index + 1); }

py::object tier_member(const py::dict& tier, const char* key, std::size_t index) {
  if (!tier.contains(key)) throw py::key_error(tier_name(index) + " has no " + key);
  return tier[key];
}

// A bound as the interpreter would compare it with a diameter: any int
// (true and false included) or float; anything else makes the list unusable.
double tier_bound(const py::dict& tier, const char* key, std::size_t index) {
  const py::object value = tier_member(tier, key, index);
  if (!PyLong_Check(value.ptr()) && !PyFloat_Check(value.ptr()))
    throw py::type_error(tier_name(index) + ": " + key + " is not a number");
  const double bound = PyFloat_AsDouble(value.ptr());
  if (PyErr_Occurred()) throw py::error_already_set();
  return bound;
}

// The peck depth of the tier for `drill_dia_mm`, as stored. A tier list
// that is not a list, is empty, or holds a tier without its three members or
// with a bound that is not a number raises; so does a NaN `max_dia_mm`, which
// has no place in the order by maximum and would only make the answer depend
// on where the tier happens to sit.
py::object peck_depth_mm(double drill_dia_mm) {
  const py::object stored = load_settings()["peck_depth_tiers"];
  if (!py::isinstance<py::list>(stored)) throw py::type_error("peck_depth_tiers is not a list");
  const py::list tiers = py::reinterpret_borrow<py::list>(stored);
  if (tiers.empty()) throw py::value_error("peck_depth_tiers is empty");

  std::vector<TierBounds> bounds;
  std::vector<py::object> pecks;
  for (std::size_t index = 0; index < tiers.size(); ++index) {
    const py::object item = tiers[index];
    if (!py::isinstance<py::dict>(item)) throw py::type_error(tier_name(index) + " is not an object");
    const py::dict tier = py::reinterpret_borrow<py::dict>(item);
    const TierBounds tier_bounds{tier_bound(tier, "min_dia_mm", index), tier_bound(tier, "max_dia_mm", index)};
    if (std::isnan(tier_bounds.max_dia_mm))
      throw py::value_error(tier_name(index) + ": max_dia_mm is NaN");
    bounds.push_back(tier_bounds);
    pecks.push_back(tier_member(tier, "peck_mm", index));
  }
  return pecks[choose_peck_tier(bounds, drill_dia_mm)];
}

}  // namespace

void register_peck_depth(py::module_& m) {
  m.def("get_peck_depth_mm", &peck_depth_mm, py::arg("drill_dia_mm"));
}

}  // namespace machine_limits
