// Plumbing for calls into the host's objects, so that no module repeats it.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace borvia {

namespace py = pybind11;

// adsk.core / adsk.fusion / adsk.cam, imported by name at each use so that a
// reader always gets the host's current package.
py::module_ host_core();
py::module_ host_fusion();
py::module_ host_cam();

// adsk.core.Application.get().
py::object host_application();

// adsk.core.Application.get().userInterface, fetched now.
py::object host_user_interface();

// The default length unit text of `app`'s active product ("mm", "in"):
// activeProduct.unitsManager.defaultLengthUnits, read now.
py::object document_length_unit(py::handle app);

// Whether a length unit text is exactly "in", the one text that selects the
// inch thread table, inch display and inch input; every other is metric.
bool is_inch_unit(py::handle unit);

// is_inch_unit(document_length_unit(app)).
bool is_inch_document(py::handle app);

// Millimetres in an inch: between what an inch document shows and takes and
// the millimetres the add-in keeps.
inline constexpr double MM_PER_INCH = 25.4;

// The user interface a step reports through: one it was handed, the
// host's own fetched only when it is asked for (by a catch-all that has a
// failure to show), or whatever a variable of the step holds by then.
class UserInterface {
 public:
  // The handle a step was given; none stands for no user interface.
  UserInterface(py::handle given);

  static UserInterface fetched_late();

  // `*slot` as it is when asked: for a step that obtains its user interface
  // as its own first action. `slot` must outlive this object.
  static UserInterface held_in(const py::object* slot);

  // The user interface now; a late fetch raises when the host cannot give
  // it.
  py::object get() const;

 private:
  explicit UserInterface(std::function<py::object()> source);
  std::function<py::object()> source_;
};

// The `count` values of an iterable, unpacked as the interpreter's
// `a, b, ... = values` does it: a ValueError for too few or too many, a
// TypeError for a value that cannot be iterated.
std::vector<py::object> unpack(py::handle values, size_t count);

// `message` with each "{}" replaced by the next of `quoted`, composed by the
// interpreter (str.format), so the result is the interpreter's text. A text
// of the host, a file or the user (a preset name, what was typed, a path)
// goes into a message only this way: the host's text inputs can hand over
// an unpaired surrogate, which no UTF-8 carries, and it is shown as it is.
template <typename... Quoted>
py::str quoting(const char* message, const Quoted&... quoted) {
  return py::str(message).format(quoted...);
}

// messageBox(text) or messageBox(text, title) on `ui`.
void message_box(py::handle ui, const std::string& text);
void message_box(py::handle ui, const std::string& text, const std::string& title);
// The same with a text as the interpreter holds it (one that quotes what a
// user typed or a file name, whatever it holds).
void message_box(py::handle ui, py::handle text);
void message_box(py::handle ui, py::handle text, const std::string& title);

// owner.parameters.itemByName(name): the parameter, or none.
py::object parameter(py::handle owner, const char* name);

// Writes `expression` to the named parameter of `owner`. Returns false when
// the owner has no parameter of that name; an expression the host rejects
// raises.
bool set_expression(py::handle owner, const char* name, const std::string& expression);

}  // namespace borvia
