#include "machine_settings.hpp"

#include "borvia/guard.hpp"
#include "borvia/numbers.hpp"

namespace cam_core {
namespace {

// The limit as a number, or nothing when the record's value is none, a text,
// a flag or anything else that is not a number.
std::optional<Number> limit_in(py::handle settings, const char* key) {
  return borvia::fallback_silently(
      [&]() -> std::optional<Number> { return Number::from(settings.attr("get")(key, NO_LIMIT), key); },
      [] { return std::optional<Number>(); });
}

}  // namespace

py::module_ machine_limits_module() { return py::module_::import("machine_limits"); }

py::object current_settings() { return machine_limits_module().attr("get_current_settings")(); }

// Unusable limits leave speeds and feeds uncapped rather than stop them; a
// bad feed limit does not take a good spindle limit with it, nor the reverse.
MachineLimits current_machine_limits() {
  const std::optional<py::object> settings = borvia::fallback_silently(
      []() -> std::optional<py::object> { return current_settings(); }, [] { return std::optional<py::object>(); });
  MachineLimits limits;
  if (!settings) return limits;
  limits.max_spindle_rpm = limit_in(*settings, "max_spindle_rpm");
  if (const std::optional<Number> feed = limit_in(*settings, "max_feed_mmpm")) limits.max_feed_mmpm = *feed;
  return limits;
}

// Unusable tiers leave the operation its own pecking depth.
std::optional<std::string> peck_depth_expression(double drill_dia_mm) {
  return borvia::fallback_silently(
      [&]() -> std::optional<std::string> {
        const py::object peck = machine_limits_module().attr("get_peck_depth_mm")(drill_dia_mm);
        return borvia::number_text(peck) + " mm";
      },
      [] { return std::optional<std::string>(); });
}

}  // namespace cam_core
