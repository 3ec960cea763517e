/*
 * Wraps the Python module machine_limits. The first two functions let errors through, while the
 * two that return an optional turn a failure into an empty result, so callers carry on without it.
 */
#include "machine_settings.hpp"

#include "borvia/guard.hpp"
#include "borvia/numbers.hpp"

namespace cam_core {

py::module_ machine_limits_module() { return py::module_::import("machine_limits"); }

py::object current_settings() { return machine_limits_module().attr("get_current_settings")(); }

// Unusable limits leave speeds and feeds uncapped rather than stop them.
std::optional<MachineLimits> current_machine_limits() {
  return borvia::fallback_silently(
      []() -> std::optional<MachineLimits> {
        const py::object settings = current_settings();
        // NO_LIMIT stands in for a missing key only, so one limit can be set without the other.
        const py::object rpm = settings.attr("get")("max_spindle_rpm", NO_LIMIT);
        const py::object feed = settings.attr("get")("max_feed_mmpm", NO_LIMIT);
        // Both limits are converted together: if either fails, neither is applied.
        return MachineLimits{Number::from(rpm, "max_spindle_rpm"), Number::from(feed, "max_feed_mmpm")};
      },
      [] { return std::optional<MachineLimits>(); });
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
