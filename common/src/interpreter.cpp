/*
 * Gives C++ code the interpreter's own truth, equality, membership, sorting and builtins, with
 * Python errors thrown as C++ exceptions.
 */
#include "borvia/interpreter.hpp"

namespace borvia {
namespace {

// The C API gives 1 for true, 0 for false and -1 with an error set; unthrown, that error would
// pass for false.
bool answer(int result) {
  if (result < 0) throw py::error_already_set();
  return result == 1;
}

}  // namespace

py::object builtin(const char* name) {
  // The builtins of the running frame (the interpreter's when none runs);
  // the borrowed form is deprecated from Python 3.13.
#if PY_VERSION_HEX >= 0x030D0000
  const auto builtins = py::reinterpret_steal<py::object>(PyEval_GetFrameBuiltins());
  if (!builtins) throw py::error_already_set();
#else
  const auto builtins = py::reinterpret_borrow<py::object>(PyEval_GetBuiltins());
#endif
  PyObject* found = PyDict_GetItemString(builtins.ptr(), name);
  if (found == nullptr) throw py::key_error(name);
  return py::reinterpret_borrow<py::object>(found);
}

bool truthy(py::handle value) { return answer(PyObject_IsTrue(value.ptr())); }

// An object equals itself without its __eq__ being asked, so a NaN object equals itself here.
bool equals(py::handle a, py::handle b) { return answer(PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_EQ)); }

bool contains(py::handle container, py::handle item) {
  return answer(PySequence_Contains(container.ptr(), item.ptr()));
}

py::list sorted(py::handle iterable, py::handle key) {
  return builtin("sorted")(iterable, py::arg("key") = key);
}

}  // namespace borvia
