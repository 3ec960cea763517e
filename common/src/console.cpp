/*
 * Prints through the interpreter's own print and reduces a caught error to its message.
 */
#include "borvia/console.hpp"
#include "borvia/interpreter.hpp"

namespace borvia {

void console_line(const std::string& line) { builtin("print")(line); }

std::string error_text(const py::error_already_set& error) { return py::str(error.value()).cast<std::string>(); }

}  // namespace borvia
