/*
 * Works out the settings file's path through Python's os module, anew on each call, so a change to
 * APPDATA in os.environ counts from the next load or save. The lookup runs under
 * fallback_silently, which turns to the module's own folder when a step raises.
 */
#include <pybind11/pybind11.h>

#include "borvia/guard.hpp"
#include "borvia/module_path.hpp"
#include "borvia/paths.hpp"
#include "settings_store.hpp"

namespace machine_limits {
namespace {

constexpr const char* kDataFolderName = "VantrelTools";
constexpr const char* kSettingsFileName = "machine_settings.json";

py::str beside_this_module(const py::module_& os) {
  const py::object folder = borvia::interpreter_path(borvia::own_module_folder());
  return os.attr("path").attr("join")(folder, kSettingsFileName);
}

}  // namespace

py::str settings_path() {
  const py::module_ os = py::module_::import("os");
  // A data folder that cannot be set up is no error: the module's own
  // folder takes its place.
  return borvia::fallback_silently(
      [&]() -> py::str {
        const py::object appdata = os.attr("environ").attr("get")("APPDATA", "");
        if (!py::bool_(appdata)) return beside_this_module(os);
        const py::object os_path = os.attr("path");
        const py::object folder = os_path.attr("join")(appdata, kDataFolderName);
        // makedirs raises for a folder that already exists, so it is called only when the folder
        // is missing.
        if (!py::bool_(os_path.attr("exists")(folder))) os.attr("makedirs")(folder);
        return os_path.attr("join")(folder, kSettingsFileName);
      },
      [&]() -> py::str { return beside_this_module(os); });
}

}  // namespace machine_limits
