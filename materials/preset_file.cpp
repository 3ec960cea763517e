#include "preset_file.hpp"

#include <pybind11/pybind11.h>

#include "borvia/files.hpp"
#include "borvia/console.hpp"
#include "borvia/guard.hpp"

namespace borvia::materials {

using namespace pybind11::literals;

PresetFile read_preset_file(const std::string& path) {
  if (!py::bool_(py::module_::import("os").attr("path").attr("exists")(path)))
    return {PresetFileState::missing, py::none(), {}};
  const py::module_ json = py::module_::import("json");
  try {
    // Plain UTF-8, as the file is written: a byte-order mark is left in the
    // text, where the JSON reader rejects it.
    const py::object text = py::bytes(read_whole_file(path)).attr("decode")("utf-8");
    py::object value = json.attr("loads")(text);
    if (!PyDict_Check(value.ptr())) return {PresetFileState::not_object, py::none(), {}};
    return {PresetFileState::object, std::move(value), {}};
  } catch (py::error_already_set& error) {
    if (!is_ordinary_error(error)) throw;
    if (error.matches(json.attr("JSONDecodeError"))) return {PresetFileState::corrupted, py::none(), {}};
    return {PresetFileState::unreadable, py::none(), error_text(error)};
  }
}

std::string preset_file_text(py::handle presets) {
  // The writer puts no raw line break inside a text, so every "\n" is a
  // line end of the layout.
  const py::object text = py::module_::import("json").attr("dumps")(presets, "indent"_a = 4, "ensure_ascii"_a = true);
  return with_platform_line_breaks(text.cast<std::string>());
}

}  // namespace borvia::materials
