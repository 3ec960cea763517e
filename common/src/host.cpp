#include "borvia/host.hpp"

namespace borvia {

py::module_ host_core() { return py::module_::import("adsk.core"); }
py::module_ host_fusion() { return py::module_::import("adsk.fusion"); }
py::module_ host_cam() { return py::module_::import("adsk.cam"); }

py::object host_application() { return host_core().attr("Application").attr("get")(); }

void message_box(py::handle ui, const std::string& text) { ui.attr("messageBox")(text); }

void message_box(py::handle ui, const std::string& text, const std::string& title) {
  ui.attr("messageBox")(text, title);
}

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
