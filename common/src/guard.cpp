#include "borvia/guard.hpp"

namespace borvia {
namespace {

std::string format_python_error(const py::error_already_set& error) {
  const py::object format_exception = py::module_::import("traceback").attr("format_exception");
  // An error raised by a C-level call (a missing attribute) has no traceback.
  const py::object trace = error.trace() ? error.trace() : py::none();
  const py::object lines = format_exception(error.type(), error.value(), trace);
  return py::str("").attr("join")(lines).cast<std::string>();
}

// Turns a C++ exception into the interpreter's own exception, as if it had
// crossed into the interpreter, so it is formatted the same way.
std::string format_translated(std::exception_ptr pending) {
  try {
    try {
      std::rethrow_exception(pending);
    } catch (const py::builtin_exception& error) {
      error.set_error();
    } catch (const std::exception& error) {
      PyErr_SetString(PyExc_RuntimeError, error.what());
    } catch (...) {
      PyErr_SetString(PyExc_RuntimeError, "unknown error");
    }
    throw py::error_already_set();
  } catch (const py::error_already_set& error) {
    return format_python_error(error);
  }
}

}  // namespace

std::string current_error_trace() {
  const std::exception_ptr pending = std::current_exception();
  try {
    std::rethrow_exception(pending);
  } catch (const py::error_already_set& error) {
    return format_python_error(error);
  } catch (...) {
    return format_translated(pending);
  }
}

std::string failure_text(const std::string& phase, const std::string& trace) {
  const auto placeholder = phase.find("{}");
  if (placeholder == std::string::npos) return phase + trace;
  return phase.substr(0, placeholder) + trace + phase.substr(placeholder + 2);
}

void show_failure(py::handle ui, const std::string& phase, const std::string& trace) {
  show_failure_text(ui, failure_text(phase, trace));
}

void show_failure_text(py::handle ui, const std::string& text) {
  try {
    py::object target = py::reinterpret_borrow<py::object>(ui);
    if (!target.is_none() && PyCallable_Check(target.ptr()) && !py::hasattr(target, "messageBox"))
      target = target();
    if (!target.is_none() && py::bool_(target)) target.attr("messageBox")(text);
  } catch (...) {
  }
}

}  // namespace borvia
