/*
 * Turns each outcome of read_preset_file into a dictionary, so callers need no error handling for
 * a bad file; the console line is the only sign that presets were dropped.
 */
#include "load.hpp"

#include "borvia/console.hpp"
#include "preset_file.hpp"

namespace borvia::materials {

py::dict load_user_presets(py::handle path) {
  const PresetFile file = read_preset_file(path);
  switch (file.state) {
    case PresetFileState::object:
      return file.presets;
    case PresetFileState::not_object:
      console_line("Warning (materials): User_Materials.json does not contain a valid dictionary. Returning empty.");
      break;
    case PresetFileState::corrupted:
      console_line("Warning (materials): User_Materials.json is corrupted. Returning empty.");
      break;
    case PresetFileState::unreadable:
      console_line("Error reading User_Materials.json: " + file.error);
      break;
    // Silent, since having no file is normal before the first save.
    case PresetFileState::missing:
      break;
  }
  return py::dict();
}

}  // namespace borvia::materials
