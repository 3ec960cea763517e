// The dialog inputs the add-in's four dialogs build alike: check boxes,
// buttons, text-list drop-downs with their rows, hidden texts, read-only text
// boxes and expanded groups. Each returns the new input.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace borvia {

namespace py = pybind11;

// A boolean input shown as a check box, unticked, without a resource folder.
py::object add_check_box(py::handle inputs, const char* id, const std::string& label);

// A boolean input shown as a button, whose value turns true while it is
// clicked.
py::object add_button(py::handle inputs, const char* id, const std::string& label);

py::object add_text_list_drop_down(py::handle inputs, const char* id, const std::string& label);

// A row of a drop-down, with no icon.
void add_list_item(py::handle drop_down, py::handle name, bool selected);

// Selects the first row of a drop-down that has any.
void select_first_item_if_any(py::handle drop_down);

// A text input that stays hidden until something shows it.
py::object add_hidden_text(py::handle inputs, const char* id, const std::string& label, const std::string& text);

// A read-only text box with an empty label.
py::object add_read_only_text_box(py::handle inputs, const char* id, py::handle text, int rows);

// A group, expanded.
py::object add_expanded_group(py::handle inputs, const char* id, const std::string& label);

}  // namespace borvia
