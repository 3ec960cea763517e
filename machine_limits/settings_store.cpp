#include "settings_store.hpp"

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "borvia/console.hpp"
#include "borvia/guard.hpp"
#include "borvia/files.hpp"
#include "borvia/json_store.hpp"
#include "borvia/store_notices.hpp"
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

// Whether a top-level array of the file can be laid over the defaults: every
// element a pair whose first member, the key, is a text or a number. The
// interpreter's own update would also take texts of two characters, lists
// of any key and true or false as keys.
bool holds_settings_pairs(py::handle value) {
  for (py::handle element : value) {
    if (!PyList_Check(element.ptr()) || PyList_GET_SIZE(element.ptr()) != 2) return false;
    PyObject* key = PyList_GET_ITEM(element.ptr(), 0);
    const bool is_number = (PyLong_Check(key) && !PyBool_Check(key)) || PyFloat_Check(key);
    if (!PyUnicode_Check(key) && !is_number) return false;
  }
  return true;
}

// The defaults with the file's value laid over them: an object member by
// member, an array of key and value pairs pair by pair; nothing for a value
// of any other shape.
std::optional<py::dict> settings_over_defaults(py::handle parsed) {
  py::dict settings = default_settings();
  if (PyDict_Check(parsed.ptr())) {
    settings.attr("update")(parsed);
  } else if (PyList_Check(parsed.ptr()) && holds_settings_pairs(parsed)) {
    for (py::handle pair : parsed) settings[pair[py::int_(0)]] = pair[py::int_(1)];
  } else {
    return std::nullopt;
  }
  return settings;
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
  // Loading never fails: a file that cannot be used gives the defaults and
  // is left as it is on disk; it is noted for the dialog or run that loads
  // it to tell the user.
  return borvia::fallback_silently(
      [] {
        const py::str path = settings_path();
        const borvia::JsonFile file = borvia::read_json_file(path);
        if (file.state == borvia::JsonFileState::missing) return default_settings();
        if (file.state == borvia::JsonFileState::parsed)
          if (std::optional<py::dict> settings = settings_over_defaults(file.value)) return *settings;
        borvia::note_unusable_store_file(py::module_::import("machine_limits"), path, file);
        return default_settings();
      },
      [] { return default_settings(); });
}

py::tuple save_settings(py::handle settings) {
  return borvia::handle_errors(
      [&] {
        borvia::save_json_object_file(settings_path(), settings_file_text(settings));
        return py::make_tuple(true, kSavedMessage);
      },
      [](const py::error_already_set& error) {
        return py::make_tuple(false, kSaveFailedPrefix + borvia::error_text(error));
      });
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
