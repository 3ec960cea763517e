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
// ("[Errno 13] Permission denied: '...'").
std::string error_text(const py::error_already_set& error);

}  // namespace borvia
