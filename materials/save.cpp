#include "save.hpp"

#include <cerrno>

#include "borvia/files.hpp"
#include "borvia/console.hpp"
#include "borvia/guard.hpp"
#include "preset_file.hpp"

namespace borvia::materials {
namespace {

bool is_file(const std::string& path) {
  return py::bool_(py::module_::import("os").attr("path").attr("isfile")(path));
}

void keep_file_unless_readable(const std::string& path) {
  if (is_file(path) && read_preset_file(path).state != PresetFileState::object) keep_unreadable_file(path);
}

}  // namespace

SaveResult save_user_presets(const std::string& path, py::handle presets) {
  if (!PyDict_Check(presets.ptr())) return {false, "Data to save must be a dictionary."};
  try {
    const std::string text = preset_file_text(presets);
    keep_file_unless_readable(path);
    replace_file(path, text);
    return {true, "Materials saved successfully."};
  } catch (py::error_already_set& error) {
    if (!is_ordinary_error(error)) throw;
    if (error.matches(PyExc_PermissionError))
      return {false, "Permission denied writing to:\n" + path + "\nError: " + error_text(error)};
    return {false, "Could not write User_Materials.json.\nError: " + error_text(error)};
  }
}

}  // namespace borvia::materials
