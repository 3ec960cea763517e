#include "borvia/interpreter.hpp"

namespace borvia {
namespace {

bool answer(int result) {
  if (result < 0) throw py::error_already_set();
  return result == 1;
}

}  // namespace

py::object builtin(const char* name) {
  // PyEval_GetBuiltins answers a borrowed dict that never fails to exist
  // while the interpreter runs.
  PyObject* found = PyDict_GetItemString(PyEval_GetBuiltins(), name);
  if (found == nullptr) throw py::key_error(name);
  return py::reinterpret_borrow<py::object>(found);
}

bool truthy(py::handle value) { return answer(PyObject_IsTrue(value.ptr())); }

bool equals(py::handle a, py::handle b) { return answer(PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_EQ)); }

bool contains(py::handle container, py::handle item) {
  return answer(PySequence_Contains(container.ptr(), item.ptr()));
}

py::list sorted(py::handle iterable, py::handle key) {
  return builtin("sorted")(iterable, py::arg("key") = key);
}

}  // namespace borvia
