/*
 * Converts paths between Python objects and native byte strings using the interpreter's own file
 * system encoding.
 */
#include "borvia/paths.hpp"

namespace borvia {

std::string native_path(py::handle path) {
  return py::module_::import("os").attr("fsencode")(path).cast<std::string>();
}

py::str interpreter_path(const std::string& native) {
  return py::module_::import("os").attr("fsdecode")(py::bytes(native));
}

}  // namespace borvia
