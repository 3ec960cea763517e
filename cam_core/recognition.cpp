/*
 * Runs the shared hole walk with cam_core's accessibility test and thread table plugged in as
 * callbacks.
 */
#include "recognition.hpp"

#include "accessibility.hpp"
#include "borvia/hole_walk.hpp"
#include "context.hpp"

namespace cam_core {

py::object analyze_all_holes(py::handle models, py::handle setup_z_axis, py::handle model_to_wcs, py::handle ui,
                             py::handle obstacles) {
  borvia::HoleWalkOptions options;
  AccessibilityTest accessibility(setup_z_axis, obstacles);
  // Holds the local test by reference, so the options must not be kept beyond this call.
  options.is_accessible = [&](py::handle top_center, py::handle bodies) {
    return accessibility.accessible(top_center, bodies);
  };
  // Fetched only if the walk calls for it.
  options.thread_table = [] { return get_thread_db(py::none()); };
  return borvia::walk_holes(models, setup_z_axis, model_to_wcs, ui, options);
}

}  // namespace cam_core
