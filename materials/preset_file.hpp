// The user preset file: reading it as a JSON object, and its written form.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "borvia/json_store.hpp"

namespace borvia::materials {

namespace py = pybind11;

enum class PresetFileState {
  missing,     // nothing at the path
  object,      // a JSON object: the read's `value` holds it
  not_object,  // valid JSON of another kind
  corrupted,   // not valid JSON (also an empty file): the read's `error` says why
  unreadable,  // cannot be opened or read, no regular file, or not UTF-8: the read's `error` says why
};

struct PresetFile {
  PresetFileState state;
  JsonFile read;  // the file as the JSON store read it
};

// Reads the whole file at `path` (the interpreter's path value) as a JSON
// store; members keep the file's order.
PresetFile read_preset_file(py::handle path);

// The file's text: the interpreter's JSON writer with four-space indent and
// ASCII escapes, the platform's line breaks, no final line break. Raises
// what the writer raises for a value it cannot write.
std::string preset_file_text(py::handle presets);

}  // namespace borvia::materials
