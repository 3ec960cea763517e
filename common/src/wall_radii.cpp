#include "borvia/wall_radii.hpp"

#include <memory>
#include <unordered_map>
#include <utility>

namespace borvia::wall_radii {
namespace {

// Keyed by the face object's address; the face is held, so that the
// address cannot pass to another object while it is a key.
using Memo = std::unordered_map<const PyObject*, std::pair<py::object, double>>;

// Never destroyed at exit: it holds interpreter objects, which must not be
// released after the interpreter has gone. It is empty outside a run.
std::unique_ptr<Memo>& memo() {
  static auto* held = new std::unique_ptr<Memo>();
  return *held;
}

}  // namespace

void open() { memo() = std::make_unique<Memo>(); }

void close() { memo().reset(); }

void note(py::handle face, double radius_cm) {
  if (!memo()) return;
  memo()->insert_or_assign(face.ptr(), std::make_pair(py::reinterpret_borrow<py::object>(face), radius_cm));
}

std::optional<double> of(py::handle face) {
  if (!memo()) return std::nullopt;
  const auto found = memo()->find(face.ptr());
  if (found == memo()->end()) return std::nullopt;
  return found->second.second;
}

}  // namespace borvia::wall_radii
