#include "borvia/interpreter.hpp"

namespace borvia {
namespace {

bool answer(int result) {
  if (result < 0) throw py::error_already_set();
  return result == 1;
}

}  // namespace

bool truthy(py::handle value) { return answer(PyObject_IsTrue(value.ptr())); }

bool equals(py::handle a, py::handle b) { return answer(PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_EQ)); }

bool contains(py::handle container, py::handle item) {
  return answer(PySequence_Contains(container.ptr(), item.ptr()));
}

py::list sorted(py::handle iterable, py::handle key) {
  return py::module_::import("builtins").attr("sorted")(iterable, py::arg("key") = key);
}

}  // namespace borvia
