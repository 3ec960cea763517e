// The interpreter's own operations on values, called rather than imitated,
// so that a host object's __eq__, __bool__ or __contains__ and an error they
// raise count exactly as in the interpreter.
#pragma once

#include <pybind11/pybind11.h>

namespace borvia {

namespace py = pybind11;

// The interpreter's built-in of that name (round, format, print...), read
// from the builtins in force without importing a module on every call.
py::object builtin(const char* name);

// bool(value).
bool truthy(py::handle value);

// a == b.
bool equals(py::handle a, py::handle b);

// item in container.
bool contains(py::handle container, py::handle item);

// sorted(iterable, key=key): a new list, stable.
py::list sorted(py::handle iterable, py::handle key = py::none());

}  // namespace borvia
