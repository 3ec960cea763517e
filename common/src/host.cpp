/*
 * Reaches the host application's Python API through pybind11: its modules, the application object,
 * its user interface, message boxes and named parameters. It also unpacks Python values with the
 * errors that Python itself would raise. The application and its interface are asked for at each
 * call and not stored here, so the interpreter must be running. UserInterface wraps a function
 * that yields the interface, which lets whoever builds it choose when the lookup happens.
 */
#include "borvia/host.hpp"

#include <map>
#include <string>
#include <utility>

#include "borvia/interpreter.hpp"

namespace borvia {

py::module_ host_core() { return py::module_::import("adsk.core"); }
py::module_ host_fusion() { return py::module_::import("adsk.fusion"); }
py::module_ host_cam() { return py::module_::import("adsk.cam"); }

py::object host_application() { return host_core().attr("Application").attr("get")(); }

py::object document_length_unit(py::handle app) {
  return app.attr("activeProduct").attr("unitsManager").attr("defaultLengthUnits");
}

bool is_inch_unit(py::handle unit) { return unit.equal(py::str("in")); }

bool is_inch_document(py::handle app) { return is_inch_unit(document_length_unit(app)); }

py::object host_user_interface() { return host_application().attr("userInterface"); }

UserInterface::UserInterface(std::function<py::object()> source) : source_(std::move(source)) {}

// Takes its own reference to the given object, so it stays alive as long as the source does, and
// get() answers with that same object each time.
UserInterface::UserInterface(py::handle given)
    : UserInterface([given = py::reinterpret_borrow<py::object>(given)] { return given; }) {}

// The lookup runs at each get(), not here, so a host that cannot be reached fails there.
UserInterface UserInterface::fetched_late() { return UserInterface(std::function<py::object()>(host_user_interface)); }

// Keeps only the pointer and reads the slot at each get(), so a later assignment to the slot is
// seen. The slot must outlive this object and its copies.
UserInterface UserInterface::held_in(const py::object* slot) {
  return UserInterface(std::function<py::object()>([slot] { return *slot; }));
}

py::object UserInterface::get() const { return source_(); }

namespace {

// `[v0, v1, ...] = values`, compiled once per count, so that the unpacking,
// its errors and their texts are the interpreter's own. Kept for the life
// of the process: nothing of it is released at the interpreter's clean-up.
py::object interpreter_unpacker(size_t count) {
  static auto* unpackers = new std::map<size_t, py::object>();
  const auto found = unpackers->find(count);
  if (found != unpackers->end()) return found->second;
  std::string targets;
  // A count of 2 gives "v0, v1, ", whose trailing comma Python accepts; a count of 0 gives "[] =
  // values", which accepts only an empty iterable.
  for (size_t at = 0; at < count; ++at) targets += "v" + std::to_string(at) + ", ";
  const std::string source =
      "def unpack(values):\n    [" + targets + "] = values\n    return [" + targets + "]\n";
  py::dict scope;
  builtin("exec")(source, scope);
  return unpackers->emplace(count, scope["unpack"]).first->second;
}

}  // namespace

std::vector<py::object> unpack(py::handle values, size_t count) {
  py::object unpacked;
  try {
    unpacked = interpreter_unpacker(count)(values);
  } catch (py::error_already_set& error) {
    // The failure is the caller's unpacking: the compiled helper's frame is
    // no part of its trace.
    py::object value = error.value();
    value.attr("__traceback__") = py::none();
#if PY_VERSION_HEX >= 0x030C0000
    // The exception alone: the three-part form is deprecated from Python 3.12.
    PyErr_SetRaisedException(value.release().ptr());
#else
    py::object type = error.type();
    PyErr_Restore(type.release().ptr(), value.release().ptr(), nullptr);
#endif
    // The constructor takes over the error set just above, so that error has to be in place first.
    throw py::error_already_set();
  }
  std::vector<py::object> items;
  for (py::handle item : unpacked) items.push_back(py::reinterpret_borrow<py::object>(item));
  return items;
}

void message_box(py::handle ui, const std::string& text) { ui.attr("messageBox")(text); }

void message_box(py::handle ui, const std::string& text, const std::string& title) {
  ui.attr("messageBox")(text, title);
}

void message_box(py::handle ui, py::handle text) { ui.attr("messageBox")(text); }

void message_box(py::handle ui, py::handle text, const std::string& title) { ui.attr("messageBox")(text, title); }

py::object parameter(py::handle owner, const char* name) {
  return owner.attr("parameters").attr("itemByName")(name);
}

// False means that itemByName gave None and nothing was changed; a Python error raised by the
// assignment is thrown instead.
bool set_expression(py::handle owner, const char* name, const std::string& expression) {
  py::object found = parameter(owner, name);
  if (found.is_none()) return false;
  found.attr("expression") = expression;
  return true;
}

}  // namespace borvia
