#include "borvia/host.hpp"

#include <utility>

namespace borvia {

py::module_ host_core() { return py::module_::import("adsk.core"); }
py::module_ host_fusion() { return py::module_::import("adsk.fusion"); }
py::module_ host_cam() { return py::module_::import("adsk.cam"); }

py::object host_application() { return host_core().attr("Application").attr("get")(); }

py::object document_length_unit(py::handle app) {
  return app.attr("activeProduct").attr("unitsManager").attr("defaultLengthUnits");
}

bool is_inch_unit(py::handle unit) { return unit.equal(py::str("in")); }

py::object host_user_interface() { return host_application().attr("userInterface"); }

UserInterface::UserInterface(std::function<py::object()> source) : source_(std::move(source)) {}

UserInterface::UserInterface(py::handle given)
    : UserInterface([given = py::reinterpret_borrow<py::object>(given)] { return given; }) {}

UserInterface UserInterface::fetched_late() { return UserInterface(std::function<py::object()>(host_user_interface)); }

UserInterface UserInterface::held_in(const py::object* slot) {
  return UserInterface(std::function<py::object()>([slot] { return *slot; }));
}

py::object UserInterface::get() const { return source_(); }

std::vector<py::object> unpack(py::handle values, size_t count) {
  py::iterator items;
  try {
    items = py::iter(values);
  } catch (py::error_already_set& error) {
    if (!error.matches(PyExc_TypeError)) throw;
    throw py::type_error("cannot unpack non-iterable " +
                         py::str(py::type::handle_of(values).attr("__name__")).cast<std::string>() + " object");
  }
  std::vector<py::object> unpacked;
  for (; items != py::iterator::sentinel(); ++items) {
    if (unpacked.size() == count)
      throw py::value_error("too many values to unpack (expected " + std::to_string(count) + ")");
    unpacked.push_back(py::reinterpret_borrow<py::object>(*items));
  }
  if (unpacked.size() < count)
    throw py::value_error("not enough values to unpack (expected " + std::to_string(count) + ", got " +
                          std::to_string(unpacked.size()) + ")");
  return unpacked;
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

bool set_expression(py::handle owner, const char* name, const std::string& expression) {
  py::object found = parameter(owner, name);
  if (found.is_none()) return false;
  found.attr("expression") = expression;
  return true;
}

}  // namespace borvia
