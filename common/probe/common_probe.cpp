// Reaches the shared helpers from the tests.
#include <pybind11/pybind11.h>

#include "borvia/files.hpp"
#include "borvia/guard.hpp"
#include "borvia/interpreter.hpp"
#include "borvia/module_path.hpp"
#include "borvia/numbers.hpp"
#include "borvia/thread_lookup.hpp"

namespace py = pybind11;

PYBIND11_MODULE(borvia_common_probe, m) {
  m.def("number_text", [](py::handle value) { return borvia::number_text(value); });
  m.def("round_to", &borvia::round_to);
  m.def("round_whole", &borvia::round_whole);
  m.def("fixed_text", &borvia::fixed_text);
  m.def("parse_float", [](py::handle text) { return borvia::parse_float(text); });
  m.def("read_whole_file", [](const std::string& path) { return py::bytes(borvia::read_whole_file(path)); });
  m.def("replace_file", [](const std::string& path, py::bytes contents) {
    borvia::replace_file(path, contents.cast<std::string>());
  });
  m.def("keep_unreadable_file", &borvia::keep_unreadable_file);
  m.def("own_module_folder", &borvia::own_module_folder);
  // Runs `body` under the catch-all; returns its result or "fallback".
  // `ui` is the user interface given, or "late" for the host's own fetched
  // at the failure; `name`, when given, goes between the phase and the
  // trace as a named message does it.
  m.def(
      "guarded",
      [](const std::string& phase, py::object ui, py::object body, py::object name) {
        const borvia::UserInterface target =
            py::str(ui).equal(py::str("late")) ? borvia::UserInterface::fetched_late() : borvia::UserInterface(ui);
        const borvia::FailureMessage message =
            name.is_none() ? borvia::FailureMessage(phase)
                           : borvia::FailureMessage::naming(phase, name.cast<std::string>(), "\n\n");
        return borvia::guarded(message, target, [&] { return body(); },
                               [] { return py::object(py::str("fallback")); });
      },
      py::arg("phase"), py::arg("ui"), py::arg("body"), py::arg("name") = py::none());
  // Runs `body` under the silent fallback; returns its result or "fallback".
  m.def("fallback_silently", [](py::object body) {
    return borvia::fallback_silently([&] { return body(); }, [] { return py::object(py::str("fallback")); });
  });
  // (designation, row) of the thread match, or none.
  m.def("match_thread", [](py::object table, double diameter_mm) -> py::object {
    const auto match = borvia::match_thread(table, diameter_mm);
    if (!match) return py::none();
    return py::make_tuple(match->designation, match->row);
  });
  m.def("truthy", &borvia::truthy);
  m.def("equals", &borvia::equals);
  m.def("contains", &borvia::contains);
  m.def("sorted", &borvia::sorted, py::arg("iterable"), py::arg("key") = py::none());
  m.def("raise_cpp", [](const std::string& what) { throw std::runtime_error(what); });
}
