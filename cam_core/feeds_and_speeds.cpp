/*
 * Turns a preset's cutting data into spindle speed and feed expressions on an operation input, and
 * stored settings into clearance and retract heights on an operation. The speed path runs from
 * tool diameter and "Vc" to a capped spindle speed, which is written first and then handed to the
 * drilling or the milling writer. Both writers work from that same capped speed and feed limit, so
 * the feeds belong to the speed the operation really gets. A parameter that the operation lacks is
 * skipped, not treated as an error. Feed failures end in a message, height failures in silence.
 */
#include "feeds_and_speeds.hpp"

#include <optional>
#include <string>

#include "borvia/console.hpp"
#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/numbers.hpp"
#include "cutting_data.hpp"
#include "machine_settings.hpp"
#include "registration.hpp"
#include "tool_choice.hpp"

namespace cam_core {
namespace {

constexpr char FEEDS_FAILED[] = "CAM Operation (Apply Feeds/Speeds) Failed:\n{}";
constexpr char FEED_LOOKUP_FAILED[] = "Error in _get_feed_for_dia: ";
constexpr double FALLBACK_FEED_PER_REVOLUTION_MM = 0.1;
constexpr long long FALLBACK_FLUTES = 2;

// The single quotes are part of the expression: they mark it as text, not as a name to evaluate.
constexpr char FROM_STOCK_TOP[] = "'from stock top'";
constexpr double DEFAULT_CLEARANCE_MM = 50.0;
constexpr double DEFAULT_RETRACT_MM = 10.0;

std::string missing_diameter_text(py::handle tool) {
  return "Error: Tool '" + tool_label(tool) + "' is missing 'tool_diameter' parameter.";
}

// The parameter, or none.
py::object parameter_in(py::handle parameters, const char* name) { return parameters.attr("itemByName")(name); }

// Sets the expression and not the value, so the text can carry its own unit, such as " mm/min".
void write(py::handle parameter, const std::string& expression) { parameter.attr("expression") = expression; }

// The interpreter's `value <= 0`: an undefined value is not at most zero.
bool at_most_zero(const Number& value) { return value <= Number::whole(0); }

void write_drilling_feeds(py::handle parameters, py::handle section, const Number& speed, double tool_dia_mm,
                          const Number& feed_limit) {
  // Without tiers no feed is written, although the caller has already written the spindle speed.
  // The fallback feed for an empty tier list is therefore not reached from here.
  const py::object tiers = section.attr("get")("fn_tiers");
  if (!py::bool_(tiers)) return;
  const Number tier_feed = Number::from(feed_for_dia(tiers, py::float_(tool_dia_mm)), "fn");
  const DrillingFeeds feeds = drilling_feeds(tier_feed, speed, feed_limit);

  const py::object use_per_revolution = parameter_in(parameters, "tool_useFeedPerRevolution");
  const py::object per_revolution = parameter_in(parameters, "tool_feedPerRevolution");
  const py::object plunge = parameter_in(parameters, "tool_feedPlunge");
  // Both parameters must exist: the switch alone would turn on feed per revolution without a
  // matching value. The plunge feed below is written either way.
  if (py::bool_(use_per_revolution) && py::bool_(per_revolution)) {
    write(use_per_revolution, "true");
    write(per_revolution, feeds.per_revolution.text() + " mm");
  }
  if (py::bool_(plunge)) write(plunge, feeds.plunge.text() + " mm/min");
}

// The tool's flute count; none after a message when it cannot be looked up.
std::optional<Number> flute_count(py::handle tool, py::handle ui) {
  // There are three outcomes: nothing when the lookup raised, a false object when the tool has no
  // such parameter, and the parameter itself. Just the lookup is covered here; an error while
  // reading the value further down goes up to the guard in apply_feeds_and_speeds.
  const std::optional<py::object> looked_up = borvia::handle_errors(
      [&]() -> std::optional<py::object> { return borvia::parameter(tool, "tool_numberOfFlutes"); },
      [&](const py::error_already_set& error) -> std::optional<py::object> {
        borvia::message_box(ui, "Error accessing 'tool_numberOfFlutes' parameter for tool '" + tool_label(tool) +
                                    "':\n" + borvia::error_text(error));
        return std::nullopt;
      });
  // The user has already seen the message, so the caller just stops, leaving the feeds unwritten.
  if (!looked_up) return std::nullopt;
  const py::object& flutes = *looked_up;
  if (!py::bool_(flutes)) {
    borvia::message_box(ui, "Warning: Could not find 'tool_numberOfFlutes' parameter for tool '" + tool_label(tool) +
                                "'.\nDefaulting to 2 flutes.");
    return Number::whole(FALLBACK_FLUTES);
  }
  const py::object value = flutes.attr("value").attr("value");
  const Number count = Number::from(value, "tool_numberOfFlutes");
  // A count of 0 or -1 becomes 2 after a warning.
  if (at_most_zero(count)) {
    borvia::message_box(ui, "Warning: Tool '" + tool_label(tool) + "' has " + borvia::number_text(value) +
                                " flutes.\nDefaulting to 2 flutes.");
    return Number::whole(FALLBACK_FLUTES);
  }
  return count;
}

void write_milling_feeds(py::handle parameters, py::handle section, py::handle tool, py::handle ui,
                         const Number& speed, const Number& feed_limit) {
  // A missing "fz" reads as 0 and ends here, before flute_count can show a message about a count
  // that would not be used.
  const Number feed_per_tooth = Number::from(section.attr("get")("fz", 0), "fz");
  if (at_most_zero(feed_per_tooth)) return;
  const std::optional<Number> flutes = flute_count(tool, ui);
  if (!flutes) return;
  const MillingFeeds feeds = milling_feeds(speed, feed_per_tooth, *flutes, feed_limit);

  const py::object cutting = parameter_in(parameters, "tool_feedCutting");
  if (py::bool_(cutting)) write(cutting, feeds.cutting.text() + " mm/min");
  const py::object plunge = parameter_in(parameters, "tool_feedPlunge");
  if (py::bool_(plunge)) write(plunge, feeds.plunge.text() + " mm/min");
}

void write_feeds_and_speeds(py::handle operation_input, py::handle tool, py::handle preset, py::handle operation_type,
                            py::handle ui) {
  const py::object parameters = operation_input.attr("parameters");
  const py::object diameter = borvia::parameter(tool, "tool_diameter");
  if (!py::bool_(diameter)) {
    borvia::message_box(ui, missing_diameter_text(tool));
    return;
  }
  // The host keeps lengths in centimetres, while the tiers and the speed calculation take
  // millimetres: a value of 0.68 becomes 6.8.
  const double tool_dia_mm = real_from(diameter.attr("value").attr("value"), "tool_diameter") * 10.0;

  // A preset without this section gives its operations no speed, silently.
  const py::object section = preset.attr("get")(operation_type);
  if (!py::bool_(section)) return;
  const Number cutting_speed = Number::from(section.attr("get")("Vc", 0), "Vc");
  // Returns before the first write, so an operation without a usable cutting speed or diameter
  // keeps its parameters untouched.
  if (at_most_zero(cutting_speed) || tool_dia_mm <= 0) return;

  const MachineLimits limits = current_machine_limits();
  // The cap must come before the feeds are worked out: feeds taken from an uncapped speed would be
  // too fast for a spindle held at its limit.
  const Number speed = capped_speed(spindle_speed(cutting_speed, tool_dia_mm), limits);
  const Number& feed_limit = limits.max_feed_mmpm;

  const py::object spindle = parameter_in(parameters, "tool_spindleSpeed");
  if (py::bool_(spindle)) write(spindle, speed.text());

  const std::string type = py::str(operation_type).cast<std::string>();
  // Types other than these two, SECTION_TAPPING among them, get the spindle speed above and no
  // feeds.
  if (type == SECTION_DRILLING) {
    write_drilling_feeds(parameters, section, speed, tool_dia_mm, feed_limit);
  } else if (type == SECTION_MILLING) {
    write_milling_feeds(parameters, section, tool, ui, speed, feed_limit);
  }
}

void write_heights(py::handle operation) {
  const py::object settings = current_settings();
  const py::object clearance = settings.attr("get")("clearance_height_mm", DEFAULT_CLEARANCE_MM);
  const py::object retract = settings.attr("get")("retract_height_mm", DEFAULT_RETRACT_MM);
  const py::object parameters = operation.attr("parameters");
  // Each mode stands before its offset, so the offset is written when its reference is already the
  // stock top. An exception ends the loop and leaves the later entries unwritten.
  const std::pair<const char*, std::string> writes[] = {
      {"clearanceHeight_mode", FROM_STOCK_TOP},
      {"clearanceHeight_offset", borvia::number_text(clearance) + " mm"},
      {"retractHeight_mode", FROM_STOCK_TOP},
      {"retractHeight_offset", borvia::number_text(retract) + " mm"},
  };
  for (const auto& [name, expression] : writes) {
    const py::object parameter = parameter_in(parameters, name);
    if (py::bool_(parameter)) write(parameter, expression);
  }
}

}  // namespace

void apply_feeds_and_speeds(py::handle operation_input, py::handle tool, py::handle preset,
                            py::handle operation_type, py::handle ui) {
  borvia::guarded(FEEDS_FAILED, ui, [&] { write_feeds_and_speeds(operation_input, tool, preset, operation_type, ui); });
}

// Takes the first tier whose limit is not below the diameter, so tiers must be in ascending order
// of limit. With (3, 0.05), (6, 0.1), (10, 0.15), a diameter of 6 fails the first and meets the
// second, giving 0.1; 12 meets none and gets the last feed, 0.15.
py::object feed_for_dia(py::handle fn_tiers, py::handle tool_dia_mm) {
  return borvia::handle_errors(
      [&]() -> py::object {
        py::object last_feed;
        for (py::handle tier : fn_tiers) {
          const std::vector<py::object> limit_and_feed = borvia::unpack(tier, 2);
          const int holds = PyObject_RichCompareBool(tool_dia_mm.ptr(), limit_and_feed[0].ptr(), Py_LE);
          // A result of -1 means the comparison raised in the interpreter; throwing passes that
          // error to the handler below, which returns the fallback.
          if (holds < 0) throw py::error_already_set();
          if (holds == 1) return limit_and_feed[1];
          last_feed = limit_and_feed[1];
        }
        // This tests whether a tier was seen at all, not whether the feed is true in Python, so a
        // last feed of 0 is still returned.
        if (last_feed) return last_feed;
        return py::float_(FALLBACK_FEED_PER_REVOLUTION_MM);
      },
      [](const py::error_already_set& error) -> py::object {
        borvia::console_line(FEED_LOOKUP_FAILED + borvia::error_text(error));
        return py::float_(FALLBACK_FEED_PER_REVOLUTION_MM);
      });
}

void apply_heights_from_settings(py::handle operation) {
  // A failure leaves the operation its own heights for what was not written.
  borvia::ignore_failure([&] { write_heights(operation); });
}

void register_feeds_and_heights(py::module_& m) {
  // The keyword "material_db" receives the preset itself, the mapping from operation type to
  // section.
  m.def(
      "_apply_feeds_and_speeds",
      [](py::object opIn, py::object tool, py::object material_db, py::object operation_type, py::object ui) {
        apply_feeds_and_speeds(opIn, tool, material_db, operation_type, ui);
      },
      py::arg("opIn"), py::arg("tool"), py::arg("material_db"), py::arg("operation_type"), py::arg("ui"));
  m.def(
      "_get_feed_for_dia",
      [](py::object fn_tiers, py::object tool_dia_mm) { return feed_for_dia(fn_tiers, tool_dia_mm); },
      py::arg("fn_tiers"), py::arg("tool_dia_mm"));
  m.def(
      "_apply_heights_from_settings", [](py::object op) { apply_heights_from_settings(op); }, py::arg("op"));
}

}  // namespace cam_core
