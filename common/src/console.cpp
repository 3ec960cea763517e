/*
 * Prints through the interpreter's own print and turns its objects and errors into UTF-8 text.
 */
#include "borvia/console.hpp"
#include "borvia/interpreter.hpp"

namespace borvia {

void console_line(const std::string& line) { builtin("print")(line); }

std::string error_text(const py::error_already_set& error) { return utf8_text(py::str(error.value())); }

std::string utf8_text(py::handle text) {
  return py::str(text).attr("encode")("utf-8", "backslashreplace").cast<std::string>();
}

}  // namespace borvia
