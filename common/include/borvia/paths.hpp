// Paths between the interpreter and the file helpers. The interpreter holds
// a path as text (or bytes, or a path object); the file helpers and the
// loader take native bytes in the file-system encoding. These two are the
// only crossings, so that any name the interpreter can open works.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace borvia {

namespace py = pybind11;

// os.fsencode(path): the native form of an interpreter path.
std::string native_path(py::handle path);

// os.fsdecode(native): the interpreter's text of a native path.
py::str interpreter_path(const std::string& native);

}  // namespace borvia
