#include "settings_store.hpp"

#include <pybind11/pybind11.h>

#include <cerrno>
#include <exception>
#include <string>

#include "borvia/console.hpp"
#include "borvia/guard.hpp"
#include "borvia/files.hpp"
#include "registration.hpp"

namespace machine_limits {
namespace {

constexpr const char* kSavedMessage = "Settings saved successfully.";
constexpr const char* kSaveFailedPrefix = "Failed to save settings: ";

py::dict peck_tier(double min_dia_mm, double max_dia_mm, double peck_mm) {
  py::dict tier;
  tier["min_dia_mm"] = min_dia_mm;
  tier["max_dia_mm"] = max_dia_mm;
  tier["peck_mm"] = peck_mm;
  return tier;
}

// The path as the file helpers take it: bytes in the interpreter's own
// file-system encoding, so that any name the interpreter can open works.
std::string native_path(py::handle path) {
  return py::module_::import("os").attr("fsencode")(path).cast<std::string>();
}

bool is_file(py::handle path) {
  return py::bool_(py::module_::import("os").attr("path").attr("isfile")(path));
}

// The file's JSON value; raises when the file cannot be read, is not UTF-8
// (a byte-order mark included) or is not JSON.
py::object read_settings_file(py::handle path) {
  const py::bytes contents(borvia::read_whole_file(native_path(path)));
  return py::module_::import("json").attr("loads")(contents.attr("decode")("utf-8"));
}

// A file that is there but holds no settings object would be lost to the
// save that replaces it, so it is kept aside first.
bool holds_unreadable_settings(py::handle path) {
  if (!is_file(path)) return false;
  try {
    return !py::isinstance<py::dict>(read_settings_file(path));
  } catch (const py::error_already_set&) {
    return true;
  }
}

std::string settings_file_text(py::handle settings) {
  const py::module_ json = py::module_::import("json");
  std::string text = json.attr("dumps")(settings, py::arg("indent") = 2, py::arg("allow_nan") = true,
                                        py::arg("ensure_ascii") = true)
                         .cast<std::string>();
  return borvia::with_platform_line_breaks(text);
}

}  // namespace

py::dict default_settings() {
  py::list tiers;
  tiers.append(peck_tier(0.0, 5.0, 1.5));
  tiers.append(peck_tier(5.01, 12.0, 3.0));
  tiers.append(peck_tier(12.01, 999.0, 5.0));
  py::dict settings;
  settings["clearance_height_mm"] = 50.0;
  settings["retract_height_mm"] = 10.0;
  settings["max_spindle_rpm"] = 12000;
  settings["max_feed_mmpm"] = 5000;
  settings["peck_depth_tiers"] = tiers;
  return settings;
}

py::dict load_settings() {
  try {
    const py::str path = settings_path();
    if (!py::bool_(py::module_::import("os").attr("path").attr("exists")(path))) return default_settings();
    const py::object parsed = read_settings_file(path);
    py::dict settings = default_settings();
    // The interpreter's own update: an object member by member, an array as
    // key and value pairs, anything else refused.
    settings.attr("update")(parsed);
    return settings;
  } catch (...) {
    return default_settings();
  }
}

py::tuple save_settings(py::handle settings) {
  try {
    const py::str path = settings_path();
    const std::string text = settings_file_text(settings);
    const std::string target = native_path(path);
    if (holds_unreadable_settings(path)) borvia::keep_unreadable_file(target);
    borvia::replace_file(target, text);
    return py::make_tuple(true, kSavedMessage);
  } catch (const py::error_already_set& error) {
    if (!borvia::is_ordinary_error(error)) throw;
    return py::make_tuple(false, kSaveFailedPrefix + borvia::error_text(error));
  } catch (const std::exception& error) {
    return py::make_tuple(false, std::string(kSaveFailedPrefix) + error.what());
  }
}

void register_store(py::module_& m) {
  // Handed to the dialog as a value to read; loads build their own records.
  m.attr("DEFAULT_SETTINGS") = default_settings();
  m.def("_get_settings_path", &settings_path);
  m.def("load_settings", &load_settings);
  m.def("get_current_settings", &load_settings);
  m.def("save_settings", &save_settings, py::arg("settings"));
}

}  // namespace machine_limits
