// The add-in's two JSON store files (the user's presets and the machine
// settings): each read whole as UTF-8 and written whole, through a new file
// that replaces the old one.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace borvia {

namespace py = pybind11;

enum class JsonFileState {
  missing,     // nothing at the path, not even a link
  parsed,      // valid JSON: `value` holds it
  corrupted,   // not valid JSON (also an empty file): `error` says why
  unreadable,  // cannot be opened or read, no regular file, or not UTF-8: `error` says why
};

struct JsonFile {
  JsonFileState state;
  py::object value;
  std::string error;
};

// Reads the file at `path` (any path the interpreter takes) as UTF-8 and
// parses it with the interpreter's JSON reader; object members keep the
// file's order and a key given twice counts with its last value. A UTF-8
// byte-order mark at the start is passed over. Only a regular file is read
// (through links). Never raises for file or content errors.
JsonFile read_json_file(py::handle path);

// Replaces the store file at `path` with `text`. An existing file that does
// not hold a JSON object is first kept beside it, so that a hand edit the
// store could not read is not lost to the save. A link to a regular file is
// saved through: the linked file is replaced, in its own folder, and the
// link stays. Raises OSError when the file cannot be written; the previous
// file is then left as it was.
void save_json_object_file(py::handle path, const std::string& text);

}  // namespace borvia
