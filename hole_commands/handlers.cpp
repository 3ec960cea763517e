#include "handlers.hpp"
#include "borvia/interpreter.hpp"

#include "dispatch.hpp"

#include <borvia/host.hpp>
#include <borvia/interpreter.hpp>

namespace hole_commands {
namespace {

using Notify = void (*)(py::handle args);

// A class derived from the host's base: the host only recognises handlers
// of its own classes, and calls their `notify(args)`. It holds no data, and
// construction is the base's own (no arguments, the base initialised): a
// pybind11 function named __init__ would be taken for a constructor of a
// pybind11 class, which this class is not.
void define_handler_class(py::module_& m, const char* name, const char* base_name, Notify notify,
                          const char* doc) {
  py::object base = borvia::host_core().attr(base_name);
  py::dict body;
  body["__module__"] = m.attr("__name__");
  body["__doc__"] = doc;
  py::object cls = borvia::builtin("type")(name, py::make_tuple(base), body);
  cls.attr("notify") = py::cpp_function([notify](py::handle, py::handle args) { notify(args); },
                                        py::name("notify"), py::is_method(cls), py::arg("args"));
  m.attr(name) = cls;
}

}  // namespace

void define_handler_classes(py::module_& m) {
  define_handler_class(m, "InputChangedHandler", "InputChangedEventHandler", on_input_changed,
                       "Follows the changes of a dialog's inputs.");
  define_handler_class(m, "CommandCreatedEventHandler", "CommandCreatedEventHandler", on_command_created,
                       "Builds the dialog of a command the user started.");
  define_handler_class(m, "CommandExecuteHandler", "CommandEventHandler", on_command_execute,
                       "Carries out a command when the user presses OK.");
}

}  // namespace hole_commands
