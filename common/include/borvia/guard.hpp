// The catch-all every entry point and builder runs its body under: any error
// becomes the phase text with the interpreter's formatted trace.
#pragma once

#include <pybind11/pybind11.h>

#include <exception>
#include <string>
#include <utility>

namespace borvia {

namespace py = pybind11;

// The trace of the error being handled, as the interpreter's traceback module
// formats it ("Traceback (most recent call last):\n ... ValueError: ...\n").
// Call it only inside a catch block.
std::string current_error_trace();

// `phase` with its "{}" replaced by `trace`, or `trace` appended when the
// phase text has no placeholder ("Failed to save settings:\n" + trace).
std::string failure_text(const std::string& phase, const std::string& trace);

// Shows failure_text(phase, trace) in a one-argument message box when `ui` is
// set. A failing message box is dropped: the catch-all must never raise.
void show_failure(py::handle ui, const std::string& phase, const std::string& trace);

// The same for a failure text already composed, for texts that carry more
// than the trace (a name that might itself hold "{}").
void show_failure_text(py::handle ui, const std::string& text);

// Runs `body`; on any error shows the phase text through `ui` (when set) and
// returns `fallback`. `ui` may be a callable returning the user interface,
// for catch-alls that fetch it afresh only when something failed.
template <typename Body, typename Fallback>
auto guarded(const std::string& phase, py::handle ui, Body&& body, Fallback&& fallback)
    -> decltype(body()) {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    show_failure(ui, phase, current_error_trace());
    return std::forward<Fallback>(fallback)();
  }
}

// The same, when the body returns nothing.
template <typename Body>
bool guarded(const std::string& phase, py::handle ui, Body&& body) {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (...) {
    show_failure(ui, phase, current_error_trace());
    return false;
  }
}

}  // namespace borvia
