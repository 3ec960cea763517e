/*
 * Wraps the host calls that put inputs into a command dialog, fixing the arguments that tell one
 * kind of input from another. The add functions for inputs return the host's new object so that
 * the caller can set it up further. A drop-down gets its items one by one afterwards, and its
 * first item can be selected only once they are there.
 */
#include "borvia/dialog_inputs.hpp"

#include "borvia/host.hpp"

namespace borvia {

// The true after the label makes the boolean input a check box; the last argument leaves it
// unchecked.
py::object add_check_box(py::handle inputs, const char* id, const std::string& label) {
  return inputs.attr("addBoolValueInput")(id, label, true, "", false);
}

// The same host call as the check box, with false after the label for a button.
py::object add_button(py::handle inputs, const char* id, const std::string& label) {
  return inputs.attr("addBoolValueInput")(id, label, false, "", false);
}

py::object add_text_list_drop_down(py::handle inputs, const char* id, const std::string& label) {
  const py::object style = host_core().attr("DropDownStyles").attr("TextListDropDownStyle");
  return inputs.attr("addDropDownCommandInput")(id, label, style);
}

void add_list_item(py::handle drop_down, py::handle name, bool selected) {
  drop_down.attr("listItems").attr("add")(name, selected, "");
}

// An empty list is left alone, since item(0) would have nothing to give.
void select_first_item_if_any(py::handle drop_down) {
  const py::object items = drop_down.attr("listItems");
  if (items.attr("count").cast<long long>() > 0) items.attr("item")(0).attr("isSelected") = true;
}

py::object add_hidden_text(py::handle inputs, const char* id, const std::string& label, const std::string& text) {
  py::object input = inputs.attr("addStringValueInput")(id, label, text);
  input.attr("isVisible") = false;
  return input;
}

py::object add_read_only_text_box(py::handle inputs, const char* id, py::handle text, int rows) {
  return inputs.attr("addTextBoxCommandInput")(id, "", text, rows, true);
}

py::object add_expanded_group(py::handle inputs, const char* id, const std::string& label) {
  py::object group = inputs.attr("addGroupCommandInput")(id, label);
  group.attr("isExpanded") = true;
  return group;
}

}  // namespace borvia
