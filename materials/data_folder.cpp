/*
 * Settles the path of the user preset file in two stages and publishes each piece as a module
 * attribute. The first choice is a folder under APPDATA, or under the home folder when that
 * variable is unset or empty. If an interpreter error stops this, the file is placed directly in
 * the home folder.
 */
#include "data_folder.hpp"

#include "borvia/console.hpp"
#include "borvia/guard.hpp"

namespace borvia::materials {
namespace {

constexpr const char* kAppName = "VantrelTools";
constexpr const char* kUserMaterialsFileName = "User_Materials.json";

py::object home_folder() { return py::module_::import("os").attr("path").attr("expanduser")("~"); }

}  // namespace

void set_up_data_folder(py::module_& module) {
  module.attr("APP_NAME") = kAppName;
  module.attr("USER_MATERIALS_FILE_NAME") = kUserMaterialsFileName;

  const py::module_ os = py::module_::import("os");
  const py::object os_path = os.attr("path");
  handle_errors(
      [&] {
        py::object app_data_dir = os.attr("getenv")("APPDATA");
        if (!py::bool_(app_data_dir)) {
          console_line("Warning (materials): APPDATA env not found. Falling back to HOME_DIR.");
          app_data_dir = home_folder();
        }
        module.attr("APP_DATA_DIR") = app_data_dir;
        const py::object data_folder = os_path.attr("join")(app_data_dir, kAppName);
        module.attr("VANTREL_DATA_FOLDER") = data_folder;
        if (!py::bool_(os_path.attr("exists")(data_folder))) os.attr("makedirs")(data_folder);
        // Set last, once the folder is there; a failure in an earlier step leaves it to the
        // handler below.
        module.attr("USER_MATERIALS_PATH") = os_path.attr("join")(data_folder, kUserMaterialsFileName);
      },
      [&](const py::error_already_set& error) {
        console_line("CRITICAL (materials): Failed to create APPDATA path: " + error_text(error) +
                     ". Falling back to HOME_DIR.");
        const py::object home_dir = home_folder();
        // HOME_DIR exists only after this fallback, while attributes set before the failure keep
        // their values.
        module.attr("HOME_DIR") = home_dir;
        module.attr("USER_MATERIALS_PATH") = os_path.attr("join")(home_dir, kUserMaterialsFileName);
      });
}

py::object user_materials_path(const py::module_& module) { return module.attr("USER_MATERIALS_PATH"); }

}  // namespace borvia::materials
