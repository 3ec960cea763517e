// The few lines the add-in writes to the host's console, and the error text
// they carry.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace borvia {

namespace py = pybind11;

// The interpreter's print(line).
void console_line(const std::string& line);

// str(error): the text the failing operation reported
// ("[Errno 13] Permission denied: '...'"), as utf8_text gives it.
std::string error_text(const py::error_already_set& error);

// The UTF-8 of str(text), an unpaired surrogate written as its escape
// ("\udcff"), for a console line or a C++ text that must never fail to be
// made: a path or an error text can hold one. A text that is shown to the
// user as it is goes through quoting() instead (host.hpp).
std::string utf8_text(py::handle text);

}  // namespace borvia
