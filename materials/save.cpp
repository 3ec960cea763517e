/*
 * Renders the presets to JSON text, hands it to the JSON store, and turns a Python error handled
 * on the way into a false result with a message.
 */
#include "save.hpp"

#include "borvia/console.hpp"
#include "borvia/guard.hpp"
#include "borvia/json_store.hpp"
#include "borvia/paths.hpp"
#include "preset_file.hpp"

namespace borvia::materials {

SaveResult save_user_presets(py::handle path, py::handle presets) {
  if (!PyDict_Check(presets.ptr())) return {false, "Data to save must be a dictionary."};
  return handle_errors(
      [&]() -> SaveResult {
        // The argument is evaluated first, so a value JSON cannot write raises before the store is
        // called and the file stays untouched.
        save_json_object_file(path, preset_file_text(presets));
        return {true, "Materials saved successfully."};
      },
      [&](const py::error_already_set& error) -> SaveResult {
        if (error.matches(PyExc_PermissionError)) {
          // A name the file system holds in no valid UTF-8 is shown with escapes.
          const std::string shown_path =
              utf8_text(interpreter_path(native_path(path)));
          return {false, "Permission denied writing to:\n" + shown_path + "\nError: " + error_text(error)};
        }
        // Also reached by the JSON writer's own errors, such as a TypeError for an unsupported
        // value.
        return {false, "Could not write User_Materials.json.\nError: " + error_text(error)};
      });
}

}  // namespace borvia::materials
