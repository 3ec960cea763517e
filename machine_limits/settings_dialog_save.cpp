// OK in the machine settings dialog: the entries read, converted to
// millimetres and validated (the tiers before the heights), then saved.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/numbers.hpp"
#include "settings_dialog.hpp"

namespace machine_limits {
namespace {

// Applies to typed inch values alone: with 25.4 mm to the inch, 0.3125 is stored as 7.9375. Text
// typed in a metric document is stored unrounded.
constexpr int TIER_DECIMALS = 4;
constexpr const char* SAVE_FAILED_TEXT = "Failed to save settings:\n{}";
constexpr const char* VALIDATION_TITLE = "Validation Error";

struct Tier {
  double min_dia_mm;
  double max_dia_mm;
  double peck_mm;
};

// A refusal: its message has been shown, nothing is saved.
struct Refused {};

// Never returns. Callers rely on that: the lines after a failed check, such as the dereference of
// an empty optional in read_tiers, are not reached. The exception ends in handle_execute.
void refuse(py::handle ui, const std::string& text, const char* title = VALIDATION_TITLE) {
  borvia::message_box(ui, text, title);
  throw Refused{};
}

void refuse(py::handle ui, py::handle text, const char* title) {
  borvia::message_box(ui, text, title);
  throw Refused{};
}

// OK in a dialog that could not show the whole file: what it shows is not
// the user's settings. The path as the interpreter holds it, whatever the
// file name's bytes.
[[noreturn]] void refuse_unshown_file(py::handle ui) {
  const py::object path = py::module_::import("machine_limits").attr("_get_settings_path")();
  const py::str text(
      "The settings file could not be shown, so nothing was saved.\n\n"
      "Correct or remove the file, then open the dialog again:\n");
  borvia::message_box(ui, text.attr("__add__")(path), "Save Error");
  throw Refused{};
}

// The number a tier text spells, or nothing. Not-a-number spells no number
// a tier could be ordered by.
std::optional<double> tier_number(py::handle text) {
  try {
    const double value = borvia::parse_float(text);
    if (std::isnan(value)) return std::nullopt;
    return value;
  } catch (const py::error_already_set& error) {
    if (!error.matches(PyExc_ValueError)) throw;
    return std::nullopt;
  }
}

// A tier entry in millimetres: the stored value while the text is the one
// shown for it, else what was typed, converted from inches.
double tier_mm(const std::string& id, py::handle text, double typed, bool inch) {
  // The text is compared before any conversion, so opening the dialog and pressing OK in an inch
  // document does not shift stored tiers by a rounding step.
  const py::object kept = kept_value(id, text);
  if (!kept.is_none()) return kept.cast<double>();
  return inch ? borvia::round_to(typed * borvia::MM_PER_INCH, TIER_DECIMALS) : typed;
}

// A height in millimetres from its input's centimetres, the stored value
// while the input holds what was shown.
double height_mm(const char* id, py::handle input) {
  // The input's value is in centimetres whatever unit the document shows, so there is no inch case
  // here: 5 becomes 50 mm.
  const py::object centimetres = input.attr("value");
  const py::object kept = kept_value(id, centimetres);
  return kept.is_none() ? borvia::real_value(centimetres) * 10 : kept.cast<double>();
}

std::vector<Tier> read_tiers(py::handle inputs, py::handle ui, bool inch) {
  std::vector<Tier> tiers;
  const long long rows = peck_row_count();
  for (long long i = 0; i < rows; ++i) {
    const py::object min_input = inputs.attr("itemById")(min_id(i));
    const py::object max_input = inputs.attr("itemById")(max_id(i));
    const py::object peck_input = inputs.attr("itemById")(peck_id(i));
    if (min_input.is_none() || max_input.is_none() || peck_input.is_none()) continue;
    const std::string row = std::to_string(i + 1);
    const std::string ids[3] = {min_id(i), max_id(i), peck_id(i)};
    const py::object texts[3] = {min_input.attr("value"), max_input.attr("value"), peck_input.attr("value")};
    const std::string invalid = "Invalid number in Peck Depth row " + row + ".";
    double mm[3];
    for (int column = 0; column < 3; ++column) {
      const std::optional<double> value = tier_number(texts[column]);
      if (!value) refuse(ui, invalid);
      mm[column] = tier_mm(ids[column], texts[column], *value, inch);
      // Typed as "inf" or too large for a double, or grown so in inches: a
      // tier without an upper end would take every drill, or none.
      if (!std::isfinite(mm[column])) refuse(ui, invalid);
    }
    const Tier tier{mm[0], mm[1], mm[2]};
    if (tier.peck_mm <= 0) refuse(ui, "Peck value in row " + row + " must be positive.");
    if (!(tier.min_dia_mm < tier.max_dia_mm)) refuse(ui, "Min must be less than Max in row " + row + ".");
    tiers.push_back(tier);
  }
  return tiers;
}

// Orders the tiers by lower diameter for the file, whatever order the rows were filled in. Rows
// with equal minima keep their dialog order because the sort is stable.
py::object tier_list(std::vector<Tier> tiers) {
  std::stable_sort(tiers.begin(), tiers.end(),
                   [](const Tier& a, const Tier& b) { return a.min_dia_mm < b.min_dia_mm; });
  py::list list;
  for (const Tier& tier : tiers) {
    py::dict entry;
    entry["min_dia_mm"] = tier.min_dia_mm;
    entry["max_dia_mm"] = tier.max_dia_mm;
    entry["peck_mm"] = tier.peck_mm;
    list.append(entry);
  }
  return std::move(list);
}

// Reads the numbers back from the record that was saved, not from the inputs, and converts them
// for display. A clearance of 50 mm reads 1.969 in an inch document; the spindle speed has no
// length unit and is not scaled.
std::string saved_message(py::handle settings, const DialogUnits& units) {
  const double scale = units.inch ? borvia::MM_PER_INCH : 1.0;
  const auto shown = [&](const char* key, int decimals) {
    return borvia::fixed_text(borvia::real_value(settings[key]) / scale, decimals);
  };
  return "Settings saved successfully!\n\nClearance: " + shown("clearance_height_mm", 3) + " " + units.label +
         "\nRetract: " + shown("retract_height_mm", 3) + " " + units.label +
         "\nMax Spindle: " + borvia::number_text(settings["max_spindle_rpm"]) +
         " RPM\nMax Feed: " + shown("max_feed_mmpm", 0) + " " + units.label + "/min";
}

bool save_from(py::handle inputs, py::handle ui) {
  const py::object clearance = inputs.attr("itemById")("clearanceHeight");
  const py::object retract = inputs.attr("itemById")("retractHeight");
  const py::object spindle = inputs.attr("itemById")("maxSpindle");
  const py::object feed = inputs.attr("itemById")("maxFeed");
  if (!built_whole()) refuse_unshown_file(ui);
  if (clearance.is_none() || retract.is_none() || spindle.is_none() || feed.is_none())
    refuse(ui, "Error: Could not find settings inputs.", "Save Error");

  const DialogUnits units = dialog_units(borvia::host_application());
  const py::object feed_value = feed.attr("value");
  py::object feed_mmpm = kept_value("maxFeed", feed_value);
  if (feed_mmpm.is_none())
    feed_mmpm = units.inch ? py::object(borvia::round_whole(borvia::real_value(feed_value) * borvia::MM_PER_INCH))
                           : feed_value;

  std::vector<Tier> tiers = read_tiers(inputs, ui, units.inch);
  const py::object tier_records = tiers.empty()
                                      ? py::object(py::module_::import("machine_limits")
                                                       .attr("DEFAULT_SETTINGS")["peck_depth_tiers"])
                                      : tier_list(std::move(tiers));

  // A limit the host answers without a number must not reach the file:
  // reading it as a number fails the save before anything is written.
  const py::object spindle_rpm = spindle.attr("value");
  borvia::real_value(spindle_rpm);
  borvia::real_value(feed_mmpm);

  py::dict settings;
  settings["clearance_height_mm"] = height_mm("clearanceHeight", clearance);
  settings["retract_height_mm"] = height_mm("retractHeight", retract);
  settings["max_spindle_rpm"] = spindle_rpm;
  settings["max_feed_mmpm"] = feed_mmpm;
  settings["peck_depth_tiers"] = tier_records;

  const double clearance_mm = settings["clearance_height_mm"].cast<double>();
  const double retract_mm = settings["retract_height_mm"].cast<double>();
  if (const auto refusal = height_refusal("clearanceHeight", clearance_mm)) refuse(ui, *refusal);
  if (const auto refusal = height_refusal("retractHeight", retract_mm)) refuse(ui, *refusal);
  if (!(retract_mm < clearance_mm)) refuse(ui, "Retract Height should be less than Clearance Height.");

  const py::tuple result = py::module_::import("machine_limits").attr("save_settings")(settings);
  if (!py::bool_(result[0])) refuse(ui, result[1], "Save Error");
  borvia::message_box(ui, saved_message(settings, units), "Settings Saved");
  return true;
}

// Refused is caught inside the guarded body, so a refusal already shown to the user ends as a
// plain false. Other failures are left to guarded, with SAVE_FAILED_TEXT as their message.
bool handle_execute(py::handle inputs, py::handle ui) {
  return borvia::guarded(
      SAVE_FAILED_TEXT, ui,
      [&] {
        try {
          return save_from(inputs, ui);
        } catch (const Refused&) {
          return false;
        }
      },
      [] { return false; });
}

}  // namespace

void register_dialog_save(py::module_& m) {
  m.def("handle_execute", &handle_execute, py::arg("inputs"), py::arg("ui"));
}

}  // namespace machine_limits
