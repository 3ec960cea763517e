// The machine settings dialog's inputs, filled from the settings file.
#include "settings_dialog.hpp"

#include <cmath>

#include "registration.hpp"

#include "borvia/dialog_inputs.hpp"
#include "borvia/host.hpp"
#include "borvia/numbers.hpp"
#include "borvia/store_notices.hpp"

namespace machine_limits {
namespace {

// In inches the last place is worth 0.00254 mm, so a shown tier text can differ slightly from its
// stored value.
constexpr int TIER_DECIMALS = 4;
constexpr const char* INFO_TEXT =
    "<b>Note:</b><br>These settings will be applied to all CAM operations.<br>Heights are measured from Stock Top.";

// Goes through the Python module, so a name rebound there, as create_ui does with _shown_settings,
// is seen on the next call.
py::object module_value(const char* name) { return py::module_::import("machine_limits").attr(name); }

py::object shown_settings() { return module_value("_shown_settings"); }

// A stored millimetre value as the text of its tier input.
std::string tier_text(py::handle stored_mm, bool inch) {
  const double mm = borvia::real_value(stored_mm);
  if (!inch) return borvia::number_text(stored_mm);
  // 10 mm shows as 0.3937, which converts back to 9.99998 mm; this is why add_tier_row remembers
  // the stored number beside the text.
  return borvia::number_text(borvia::round_to(mm / borvia::MM_PER_INCH, TIER_DECIMALS));
}

void add_height(py::handle group, const char* id, const char* caption, py::handle stored_mm,
                const DialogUnits& units) {
  const std::string unit = py::str(units.unit_text).cast<std::string>();
  const double mm = borvia::real_value(stored_mm);
  // The host takes real lengths in centimetres whatever unit the document shows, so 15 mm is
  // passed as 1.5.
  const py::object centimetres = borvia::host_core().attr("ValueInput").attr("createByReal")(mm / 10);
  group.attr("children").attr("addValueInput")(id, std::string(caption) + " (" + unit + ")", units.unit_text,
                                               centimetres);
  // Tenths of a millimetre and back do not always give the same number.
  remember_shown(id, py::float_(mm / 10), py::float_(mm));
}

void add_limits(py::handle group, py::handle settings, const DialogUnits& units) {
  const py::object children = group.attr("children");
  children.attr("addIntegerSpinnerCommandInput")("maxSpindle", "Max Spindle Speed (RPM)", 1000, 120000, 500,
                                                 settings["max_spindle_rpm"]);
  const py::object stored_feed = settings["max_feed_mmpm"];
  const std::string label = "Max Feed Rate (" + units.label + "/min)";
  // The spinner holds whole numbers only: 1000 mm/min is 39.37 in/min and shows as 39, which alone
  // would convert back to 990.6.
  const py::object shown_feed =
      units.inch ? py::object(borvia::round_whole(borvia::real_value(stored_feed) / borvia::MM_PER_INCH)) : stored_feed;
  // Each unit has its own range and step; 4 to 2400 in/min is about 102 to 60960 mm/min, close to
  // the metric limits.
  if (units.inch)
    children.attr("addIntegerSpinnerCommandInput")("maxFeed", label, 4, 2400, 4, shown_feed);
  else
    children.attr("addIntegerSpinnerCommandInput")("maxFeed", label, 100, 60000, 100, shown_feed);
  remember_shown("maxFeed", shown_feed, stored_feed);
}

// Builds the three inputs of one tier, with ids numbered from 0 by index. ids and keys run in
// parallel, so their order must match the header columns: minimum, maximum, peck.
void add_tier_row(py::handle inputs, py::handle table, long long index, py::handle tier, bool inch) {
  const std::string ids[] = {min_id(index), max_id(index), peck_id(index)};
  const char* keys[] = {"min_dia_mm", "max_dia_mm", "peck_mm"};
  for (int column = 0; column < 3; ++column) {
    const py::object stored = tier[keys[column]];
    const py::str shown(tier_text(stored, inch));
    const py::object input = inputs.attr("addStringValueInput")(ids[column], "", shown);
    // Row 0 holds the headers, so tier 0 goes to table row 1.
    table.attr("addCommandInput")(input, index + 1, column);
    // The shown text is the key for comparison and the number is what gets kept, always as a
    // float, so a stored 3 is remembered as 3.0.
    remember_shown(ids[column], shown, py::float_(borvia::real_value(stored)));
  }
}

void add_peck_tiers(py::handle inputs, py::handle group, py::handle settings, const DialogUnits& units) {
  const py::object table = group.attr("children").attr("addTableCommandInput")("peckTable", "Peck Depth Tiers", 3,
                                                                               "1:1:1");
  table.attr("maximumVisibleRows") = 8;
  table.attr("minimumVisibleRows") = 3;
  const char* headers[] = {"<b>Min Drill (", "<b>Max Drill (", "<b>Peck ("};
  for (int column = 0; column < 3; ++column) {
    const std::string id = "peckHdr" + std::to_string(column);
    const py::object header =
        borvia::add_read_only_text_box(inputs, id.c_str(), py::str(headers[column] + units.label + ")</b>"), 1);
    table.attr("addCommandInput")(header, 0, column);
  }

  const py::object default_tiers = module_value("DEFAULT_SETTINGS")["peck_depth_tiers"];
  // The defaults stand in only when the key is absent; a stored empty list stays empty and gives a
  // table with headers alone.
  const py::object tiers = settings.attr("get")("peck_depth_tiers", default_tiers);
  long long count = 0;
  for (py::handle tier : tiers) add_tier_row(inputs, table, count++, tier, units.inch);
  // Add Row numbers its new inputs from this count and Remove Row deletes the table row with this
  // number, so it must equal the tier rows just built.
  set_peck_row_count(count);
}

void create_ui(py::handle inputs, py::handle app) {
  // Nothing of an earlier opening counts for this one, its rows included.
  set_built_whole(false);
  set_peck_row_count(0);
  py::module_::import("machine_limits").attr("_shown_settings") = py::dict();
  const DialogUnits units = dialog_units(app);
  borvia::StoreFileNotices notices({py::module_::import("machine_limits")});
  const py::object settings = module_value("load_settings")();
  notices.tell(borvia::UserInterface::fetched_late());

  const py::object heights = borvia::add_expanded_group(inputs, "heightsGroup", "Heights");
  add_height(heights, "clearanceHeight", "Clearance Height", settings["clearance_height_mm"], units);
  add_height(heights, "retractHeight", "Retract Height", settings["retract_height_mm"], units);

  add_limits(borvia::add_expanded_group(inputs, "limitsGroup", "Machine Limits"), settings, units);

  const py::object peck_group = borvia::add_expanded_group(inputs, "peckGroup", "Peck Depth Tiers");
  add_peck_tiers(inputs, peck_group, settings, units);
  borvia::add_button(peck_group.attr("children"), "peckAddRowBtn", "+ Add Row");
  borvia::add_button(peck_group.attr("children"), "peckRemoveRowBtn", "- Remove Row");
  borvia::add_read_only_text_box(inputs, "infoText", py::str(INFO_TEXT), 3);
  set_built_whole(true);
}

}  // namespace

DialogUnits dialog_units(py::handle app) {
  py::object unit_text = borvia::document_length_unit(app);
  // Worked out before the return statement moves unit_text away.
  const bool inch = borvia::is_inch_unit(unit_text);
  return {std::move(unit_text), inch, inch ? "in" : "mm"};
}

std::string min_id(long long index) { return "peckMin_" + std::to_string(index); }
std::string max_id(long long index) { return "peckMax_" + std::to_string(index); }
std::string peck_id(long long index) { return "peckVal_" + std::to_string(index); }

py::object settings_state() { return module_value("_settings_state"); }

long long peck_row_count() { return settings_state().attr("get")("peck_row_count", 0).cast<long long>(); }

void set_peck_row_count(long long count) { settings_state()["peck_row_count"] = count; }

bool built_whole() { return py::bool_(module_value("_built_whole")); }

void set_built_whole(bool whole) { py::module_::import("machine_limits").attr("_built_whole") = whole; }

std::optional<std::string> height_refusal(const std::string& id, double mm) {
  const std::string name = id == "clearanceHeight" ? "Clearance Height" : "Retract Height";
  // An infinite height would be saved as Infinity, and the run would then
  // keep the host's own heights without a word.
  if (!std::isfinite(mm)) return name + " must be a finite number.";
  if (mm <= 0) return name + " must be positive.";
  return std::nullopt;
}

void remember_shown(const std::string& id, py::handle shown, py::handle stored) {
  shown_settings()[py::str(id)] = py::make_tuple(shown, stored);
}

// The None default lets pop pass over an id that was never remembered, as with rows made by Add
// Row.
void forget_shown(const std::string& id) { shown_settings().attr("pop")(id, py::none()); }

py::object kept_value(const std::string& id, py::handle entry) {
  const py::object shown = shown_settings().attr("get")(id);
  if (shown.is_none()) return py::none();
  const py::object shown_entry = shown[py::int_(0)];
  // Python equality decides: 39 matches 39.0, but the text "0.250" does not match "0.25". An entry
  // changed and then typed back exactly counts as untouched.
  if (!shown_entry.equal(entry)) return py::none();
  return shown[py::int_(1)];
}

void register_dialog(py::module_& m) {
  // Outlives a dialog; every build of the dialog resets the row count.
  m.attr("_settings_state") = py::dict();
  m.attr("_shown_settings") = py::dict();
  m.attr("_built_whole") = false;
  m.def("create_ui", &create_ui, py::arg("inputs"), py::arg("app"));
  register_dialog_changes(m);
  register_dialog_save(m);
}

}  // namespace machine_limits
