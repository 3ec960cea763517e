// Whether a tool can reach a hole along the setup's z axis.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>

namespace cam_core {

namespace py = pybind11;

// The ray tests of one recognition. What every hole's test shares (the
// ray's direction and start offset, the component each body is searched in
// and the placement it is searched through, the expanded obstacles) is read
// from the host at its first use and kept for the life of this object: one
// recognition, within which the models and fixtures do not change. A read
// that fails leaves its part unread, to be tried again for the next hole.
class AccessibilityTest {
 public:
  AccessibilityTest(py::handle entry_dir, py::handle obstacles);
  ~AccessibilityTest();

  // False when a ray from just above `top_center_pt` (model coordinates)
  // along the entry direction meets a face of the components of
  // `all_bodies` (the same list at every call) or of the obstacles (fixture
  // occurrences with their children, and bodies). Any failure counts the
  // hole as accessible.
  bool accessible(py::handle top_center_pt, py::handle all_bodies);

 private:
  struct Kept;
  std::unique_ptr<Kept> kept_;
};

// One test on its own, nothing kept.
bool is_hole_accessible(py::handle top_center_pt, py::handle entry_dir, py::handle all_bodies,
                        py::handle obstacles);

}  // namespace cam_core
