// What the store reports: single console lines, and error texts as the
// interpreter shows them.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace borvia::materials {

namespace py = pybind11;

// The interpreter's print(line): to the host's console, silently dropped
// when the host has no console stream.
void console_line(const std::string& line);

// str(error), the text the failing operation reported
// ("[Errno 13] Permission denied: '...'").
std::string error_text(const py::error_already_set& error);

// True for the errors the store handles itself (Exception and below);
// interrupts and exits go on to the caller.
bool is_ordinary_error(const py::error_already_set& error);

}  // namespace borvia::materials
