#include "preset_file.hpp"

#include <pybind11/pybind11.h>

#include "borvia/files.hpp"
#include "borvia/json_store.hpp"

namespace borvia::materials {

using namespace pybind11::literals;

PresetFile read_preset_file(py::handle path) {
  JsonFile file = read_json_file(path);
  switch (file.state) {
    case JsonFileState::missing:
      return {PresetFileState::missing, std::move(file)};
    case JsonFileState::corrupted:
      return {PresetFileState::corrupted, std::move(file)};
    case JsonFileState::unreadable:
      return {PresetFileState::unreadable, std::move(file)};
    case JsonFileState::parsed:
      break;
  }
  const bool object = PyDict_Check(file.value.ptr());
  return {object ? PresetFileState::object : PresetFileState::not_object, std::move(file)};
}

std::string preset_file_text(py::handle presets) {
  // The writer puts no raw line break inside a text, so every "\n" is a
  // line end of the layout.
  const py::object text = py::module_::import("json").attr("dumps")(presets, "indent"_a = 4, "ensure_ascii"_a = true);
  return with_platform_line_breaks(text.cast<std::string>());
}

}  // namespace borvia::materials
