// The one error-handling shape of the add-in.
//
// Policy for interrupts and exits: a catch-all here handles the ordinary
// errors only: the interpreter's Exception and everything derived from it,
// and any C++ exception (taken as the interpreter takes it when it crosses
// over: RuntimeError for a std::exception). KeyboardInterrupt, SystemExit and
// the other kinds outside Exception are never caught: they pass on unchanged
// to the caller and in the end to the host, so that a user's interrupt or an
// exit request never becomes a message box or a fallback value. Every
// catch-all of the add-in, the stores' included, goes through the helpers
// below so that this holds everywhere.
//
// The helpers, from the plainest:
// - handle_errors(body, on_error): runs `body`; an ordinary error goes to
//   on_error(const py::error_already_set&), whose result is returned. For
//   steps that turn an error into a result of their own (a SaveResult, a
//   console line and a default).
// - guarded(message, ui, body[, fallback]): the catch-all of entry points,
//   handlers and builders. On an ordinary error it shows `message` with the
//   interpreter's formatted trace in one message box through `ui` and returns
//   fallback() (false without one).
//     message: a phase text, "{}" taking the trace ("Command Created
//       Failed:\n{}"), or FailureMessage::naming(...) for a text built from
//       a name and the trace (an operation's, a folder's).
//     ui: the user interface given (none or false shows nothing), or
//       UserInterface::fetched_late() to fetch the host's own only when there
//       is a failure to show.
// - fallback_silently(body, fallback) / ignore_failure(body): the deliberate
//   silent fallbacks, where a failure is no error to the user. Each call says
//   why beside it.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <utility>

#include "borvia/host.hpp"

namespace borvia {

namespace py = pybind11;

// True for the errors a catch-all handles (Exception and below).
bool is_ordinary_error(const py::error_already_set& error);

// Call only inside a catch block. The error being handled as the
// interpreter's exception, a C++ exception translated as it would be on
// crossing into the interpreter. An interrupt or exit is rethrown instead.
py::error_already_set current_ordinary_error();

// The error's trace as the interpreter's traceback module formats it
// ("Traceback (most recent call last):\n ... ValueError: ...\n").
std::string error_trace(const py::error_already_set& error);

// The text a catch-all shows, made from the trace of the failure.
class FailureMessage {
 public:
  // A phase text: its "{}" is replaced by the trace, or the trace is
  // appended when it has none ("Failed to save settings:\n" + trace).
  FailureMessage(const char* phase);
  FailureMessage(std::string phase);

  // before_name + name + before_trace + trace. The name is taken as it is,
  // so a name holding "{}" stays as written.
  static FailureMessage naming(std::string before_name, std::string name, std::string before_trace);

  std::string text(const std::string& trace) const;

 private:
  FailureMessage(std::string before_trace, std::string after_trace);
  std::string before_trace_;
  std::string after_trace_;
};

// `phase` with its "{}" replaced by `trace`, or `trace` appended.
std::string failure_text(const std::string& phase, const std::string& trace);

// Shows message.text(trace) in a one-argument message box through `ui`.
// A user interface that is none or false or cannot be fetched, and a box
// that fails, show nothing: the catch-all itself never raises an ordinary
// error.
void show_failure(const UserInterface& ui, const FailureMessage& message, const std::string& trace);

template <typename Body, typename OnError>
auto handle_errors(Body&& body, OnError&& on_error) -> decltype(body()) {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    const py::error_already_set error = current_ordinary_error();
    return std::forward<OnError>(on_error)(error);
  }
}

template <typename Body, typename Fallback>
auto guarded(const FailureMessage& message, const UserInterface& ui, Body&& body, Fallback&& fallback)
    -> decltype(body()) {
  return handle_errors(std::forward<Body>(body), [&](const py::error_already_set& error) -> decltype(body()) {
    show_failure(ui, message, error_trace(error));
    return std::forward<Fallback>(fallback)();
  });
}

// Returns whether the body ran through.
template <typename Body>
bool guarded(const FailureMessage& message, const UserInterface& ui, Body&& body) {
  return guarded(
      message, ui,
      [&] {
        std::forward<Body>(body)();
        return true;
      },
      [] { return false; });
}

template <typename Body, typename Fallback>
auto fallback_silently(Body&& body, Fallback&& fallback) -> decltype(body()) {
  return handle_errors(std::forward<Body>(body), [&](const py::error_already_set&) -> decltype(body()) {
    return std::forward<Fallback>(fallback)();
  });
}

// Returns whether the body ran through.
template <typename Body>
bool ignore_failure(Body&& body) {
  return fallback_silently(
      [&] {
        std::forward<Body>(body)();
        return true;
      },
      [] { return false; });
}

}  // namespace borvia
