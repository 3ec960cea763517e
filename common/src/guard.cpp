#include "borvia/guard.hpp"

#include "borvia/console.hpp"

#include <exception>

namespace borvia {
namespace {

// Turns a C++ exception into the interpreter's own exception, as if it had
// crossed into the interpreter, and fetches it back.
py::error_already_set translated(std::exception_ptr pending) {
  try {
    std::rethrow_exception(pending);
  } catch (const py::builtin_exception& error) {
    error.set_error();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_RuntimeError, error.what());
  } catch (...) {
    PyErr_SetString(PyExc_RuntimeError, "unknown error");
  }
  return py::error_already_set();
}

}  // namespace

bool is_ordinary_error(const py::error_already_set& error) { return error.matches(PyExc_Exception); }

py::error_already_set current_ordinary_error() {
  const std::exception_ptr pending = std::current_exception();
  try {
    std::rethrow_exception(pending);
  } catch (const py::error_already_set& error) {
    if (!is_ordinary_error(error)) throw;
    return error;
  } catch (...) {
    return translated(pending);
  }
}

std::string error_trace(const py::error_already_set& error) {
  const py::object format_exception = py::module_::import("traceback").attr("format_exception");
  // An error raised by a C-level call (a missing attribute) has no traceback.
  const py::object trace = error.trace() ? error.trace() : py::none();
  const py::object lines = format_exception(error.type(), error.value(), trace);
  return utf8_text(py::str("").attr("join")(lines));
}

std::string failure_text(const std::string& phase, const std::string& trace) {
  return FailureMessage(phase).text(trace);
}

FailureMessage::FailureMessage(std::string before_trace, std::string after_trace)
    : before_trace_(std::move(before_trace)), after_trace_(std::move(after_trace)) {}

FailureMessage::FailureMessage(const char* phase) : FailureMessage(std::string(phase)) {}

FailureMessage::FailureMessage(std::string phase) {
  const auto placeholder = phase.find("{}");
  if (placeholder == std::string::npos) {
    before_trace_ = std::move(phase);
    return;
  }
  before_trace_ = phase.substr(0, placeholder);
  after_trace_ = phase.substr(placeholder + 2);
}

FailureMessage FailureMessage::naming(std::string before_name, std::string name, std::string before_trace) {
  return FailureMessage(std::move(before_name) + std::move(name) + std::move(before_trace), "");
}

std::string FailureMessage::text(const std::string& trace) const { return before_trace_ + trace + after_trace_; }

void show_failure(const UserInterface& ui, const FailureMessage& message, const std::string& trace) {
  // Nothing here may raise an ordinary error out of the catch-all: a user
  // interface the host cannot give and a failing box show nothing.
  // Interrupts still pass.
  ignore_failure([&] {
    const py::object target = ui.get();
    if (target && !target.is_none() && py::bool_(target)) target.attr("messageBox")(message.text(trace));
  });
}

}  // namespace borvia
