/*
 * Reads the dialog after OK and turns it into the RunSettings that the rest of the run works from.
 * read_run_inputs calls the readers in a fixed order: preset, library, options, thread window,
 * sizes. The options come before the last two because they decide which inputs are read at all. A
 * failed check shows its message and throws RunRefused, which read_run_inputs turns into an empty
 * result; other errors pass through to the caller. Sizes are converted here, so the settings hold
 * millimetres whatever the dialog showed.
 */
#include "run_inputs.hpp"

#include "shared_state.hpp"
#include "shared_texts.hpp"

#include <borvia/guard.hpp>
#include <borvia/host.hpp>
#include <borvia/interpreter.hpp>
#include <borvia/numbers.hpp>

#include <cmath>
#include <string>

namespace hole_commands {
namespace {

constexpr const char* kLibraryRoot = "toollibraryroot://Local/";
constexpr const char* kInputError = "Input Error";
constexpr const char* kOrderMessage = "Max Bore Dia cannot be less than Min.";

// Thrown once a failed check has shown its message: the run ends there.
struct RunRefused {};

using borvia::quoting;

// Does not return. Callers rely on that and use the checked value straight after the call, without
// a branch of their own.
void refuse(py::handle ui, const std::string& text) {
  borvia::message_box(ui, text);
  throw RunRefused{};
}

void refuse(py::handle ui, py::handle text) {
  borvia::message_box(ui, text);
  throw RunRefused{};
}

// Same contract as refuse, with a title that marks the message as being about a typed value.
void refuse_input(py::handle ui, const std::string& text) {
  borvia::message_box(ui, text, kInputError);
  throw RunRefused{};
}

void refuse_input(py::handle ui, py::handle text) {
  borvia::message_box(ui, text, kInputError);
  throw RunRefused{};
}

// A plain subscript, so a key the dialog never stored raises an error instead of giving none.
py::object dialog_input(const char* key) { return cam_core_value("_commandInputs")[py::str(key)]; }

py::object selected_name(py::handle drop_down) { return drop_down.attr("selectedItem").attr("name"); }

py::object material_preset(py::handle ui) {
  // The database is merged anew and not kept from the dialog, so a preset that has disappeared
  // since then is caught by the lookup below.
  py::object material_db = bound("materials").attr("get_merged_material_db")();
  if (!borvia::truthy(material_db)) refuse(ui, kNoPresets);
  py::object name = selected_name(dialog_input("materialPreset"));
  py::object preset = material_db.attr("get")(name);
  if (!borvia::truthy(preset)) refuse(ui, quoting("Error: Could not find data for '{}'", name));
  return preset;
}

py::object tool_library(py::handle ui) {
  py::object name = selected_name(dialog_input("toolLibrary"));
  py::object relative_path = cam_core_value("_tool_lib_paths").attr("get")(name);
  if (!borvia::truthy(relative_path))
    refuse(ui, quoting("Error: Could not find path for selected library: {}", name));
  py::object manager = borvia::host_cam().attr("CAMManager").attr("get")();
  py::object libraries = manager.attr("libraryManager").attr("toolLibraries");
  const py::object url_string = py::str(kLibraryRoot) + relative_path;
  py::object url = borvia::host_core().attr("URL").attr("create")(url_string);
  py::object library = libraries.attr("toolLibraryAtURL")(url);
  if (library.is_none()) refuse(ui, quoting("Error: Failed to load Tool Library:\n{}", url_string));
  return library;
}

RunOptions read_options(py::handle inputs) {
  auto ticked = [&](const char* id) { return borvia::truthy(inputs.attr("itemById")(id).attr("value")); };
  RunOptions options;
  options.drilling = ticked("createNormalDrillingOps");
  options.tapping = ticked("createTappingOps");
  options.bore_milling = ticked("createBoreMillingOps");
  options.chamfer = ticked("createChamferOps");
  options.thread_cutting = ticked("createThreadCuttingOps");
  return options;
}

double major_diameter_mm(py::handle designation) {
  // A designation that is no longer in the table raises an error here rather than giving a
  // diameter of zero.
  return cam_core_value("get_thread_db")()[designation][py::int_(3)].cast<double>();
}

ThreadCutWindow thread_cut_window(py::handle ui, const RunOptions& options) {
  ThreadCutWindow window;
  // With thread cutting off the two lists are not read, so a reversed choice in the hidden lists
  // cannot stop the run.
  if (!options.thread_cutting) return window;
  py::object smallest = selected_name(dialog_input("minThreadCut"));
  py::object largest = selected_name(dialog_input("maxThreadCut"));
  window.min_mm = major_diameter_mm(smallest);
  window.max_mm = major_diameter_mm(largest);
  // Diameters are compared, not names or list positions. Equal ends are accepted: M8 to M8 cuts
  // that one diameter.
  if (window.min_mm > window.max_mm)
    refuse(ui, quoting("Min size ({}) cannot be larger than Max size ({}).", smallest, largest));
  return window;
}

struct SizeUnit {
  bool inch;
  // With inch set, 0.5 becomes 12.7; otherwise the number is passed on unchanged.
  double to_mm(double size) const { return inch ? size * borvia::MM_PER_INCH : size; }
};

// A typed size in millimetres, read in the interpreter's float syntax (a
// ValueError for a text that is not a number). Sizes that are not-a-number
// or infinite, as typed or once converted from inches, are refused like any
// other unusable text: a NaN limit would silently bore nothing, an infinite
// one everything.
std::optional<double> positive_size_mm(py::handle text, const SizeUnit& unit) {
  const double size = borvia::parse_float(text);
  if (!std::isfinite(size) || size <= 0.0) return std::nullopt;
  const double size_mm = unit.to_mm(size);
  // The second check is for overflow: 1e308 is finite as typed, but multiplied by 25.4 it becomes
  // infinite.
  if (!std::isfinite(size_mm)) return std::nullopt;
  return size_mm;
}

// Any ordinary error while reading the minimum counts as bad input.
double bore_minimum_mm(py::handle ui, py::handle text, const SizeUnit& unit) {
  std::optional<double> size_mm;
  try {
    size_mm = positive_size_mm(text, unit);
  } catch (const py::error_already_set& error) {
    if (!borvia::is_ordinary_error(error)) throw;
  }
  // A text that failed to parse and a number that was out of range both arrive here as an empty
  // size_mm and get the same message.
  if (!size_mm) refuse_input(ui, quoting("Invalid Min Bore Dia: '{}'. Must be a positive number.", text));
  return *size_mm;
}

// Only a text that is not a number counts as bad input here; other errors
// go on to the catch-all.
std::optional<double> bore_maximum_mm(py::handle ui, py::handle text, const SizeUnit& unit) {
  // An empty text is a valid answer and means no upper limit, so it must be caught before parsing,
  // which would reject it.
  if (!borvia::truthy(text)) return std::nullopt;
  std::optional<double> size_mm;
  try {
    size_mm = positive_size_mm(text, unit);
  } catch (const py::error_already_set& error) {
    if (!error.matches(PyExc_ValueError)) throw;
  }
  if (!size_mm) refuse_input(ui, quoting("Invalid Max Bore Dia: '{}'.", text));
  return size_mm;
}

// The text as typed: float() itself ignores blanks around the number.
double chamfer_diameter_mm(py::handle ui, const SizeUnit& unit) {
  py::object typed = dialog_input("chamferSpotDrillDia").attr("value");
  std::optional<double> size_mm;
  try {
    size_mm = positive_size_mm(typed, unit);
  } catch (const py::error_already_set& error) {
    if (!borvia::is_ordinary_error(error)) throw;
  }
  if (!size_mm) refuse_input(ui, quoting("Invalid Chamfer Tool Dia: '{}'. Must be a positive number.", typed));
  return *size_mm;
}

void read_sizes(py::handle ui, RunSettings& settings) {
  // Defaults come first, so a family that is off still leaves defined values: cam_core's bore
  // minimum, no maximum and a chamfer diameter of zero.
  settings.bore_min_mm = cam_core_value("BORE_MIN_DIA_MM").cast<double>();
  settings.bore_max_mm.reset();
  settings.chamfer_dia_mm = 0.0;
  py::object display_units = cam_core_value("_commandInputs").attr("get")("_display_units", "mm");
  const SizeUnit unit{borvia::equals(display_units, py::str("in"))};

  if (settings.options.bore_milling) {
    const py::object min_text = dialog_input("boreMinDiaInput").attr("value").attr("strip")();
    // Stripping matters most for the maximum: a text of blanks becomes empty and so counts as no
    // limit.
    const py::object max_text = dialog_input("boreMaxDiaInput").attr("value").attr("strip")();
    settings.bore_min_mm = bore_minimum_mm(ui, min_text, unit);
    settings.bore_max_mm = bore_maximum_mm(ui, max_text, unit);
    // Compared after conversion, with both in millimetres. A maximum equal to the minimum is
    // accepted.
    if (settings.bore_max_mm && *settings.bore_max_mm < settings.bore_min_mm) refuse_input(ui, kOrderMessage);
  }
  if (settings.options.chamfer) settings.chamfer_dia_mm = chamfer_diameter_mm(ui, unit);
}

bool axis_mode_asked(py::handle inputs) {
  py::object box = inputs.attr("itemById")("enable3plus2");
  const bool asked = !box.is_none() && borvia::truthy(box.attr("value"));
  // The module is tested again although the box depends on it, so the axis mode is never chosen
  // without the module that serves it.
  return asked && !bound("hole_3x2").is_none();
}

}  // namespace

std::optional<RunSettings> read_run_inputs(py::handle app, py::handle ui, py::handle inputs) {
  RunSettings settings;
  try {
    // The first failure ends the reading, so the user sees one message at a time, in this order.
    settings.material_db = material_preset(ui);
    settings.main_lib = tool_library(ui);
    settings.options = read_options(inputs);
    settings.window = thread_cut_window(ui, settings.options);
    read_sizes(ui, settings);
  } catch (const RunRefused&) {
    // The message has already been shown, so the caller just stops.
    return std::nullopt;
  }
  // Asked for after the dialog's checks, outside the try block: a bad input is reported before
  // anything about the document's setup.
  settings.context = cam_core_value("_helper_get_cam_context")(app);
  if (!borvia::truthy(settings.context)) return std::nullopt;  // the context step told the user why
  settings.setup = settings.context[py::str("setup")];
  settings.axis_mode = axis_mode_asked(inputs);
  return settings;
}

}  // namespace hole_commands
