/*
 * Maps the outcome of a single read to a dictionary: the parsed object itself, or a new empty one
 * after any console line.
 */
#include "load.hpp"

#include "borvia/console.hpp"
#include "borvia/store_notices.hpp"
#include "preset_file.hpp"

namespace borvia::materials {

py::dict load_user_presets(py::handle path, py::handle store) {
  const PresetFile file = read_preset_file(path);
  // A missing file is no fault, just a user without saved presets, so it is not noted.
  if (file.state != PresetFileState::object && file.state != PresetFileState::missing)
    note_unusable_store_file(store, path, file.read);
  switch (file.state) {
    case PresetFileState::object:
      // Needs no type check, as this state is set only after PyDict_Check; the borrow adds a
      // reference that outlives `file`.
      return py::reinterpret_borrow<py::dict>(file.read.value);
    case PresetFileState::not_object:
      console_line("Warning (materials): User_Materials.json does not contain a valid dictionary. Returning empty.");
      break;
    case PresetFileState::corrupted:
      console_line("Warning (materials): User_Materials.json is corrupted. Returning empty.");
      break;
    case PresetFileState::unreadable:
      console_line("Error reading User_Materials.json: " + file.read.error);
      break;
    case PresetFileState::missing:
      break;
  }
  return py::dict();
}

}  // namespace borvia::materials
