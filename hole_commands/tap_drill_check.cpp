#include "tap_drill_check.hpp"

#include "shared_state.hpp"

#include <borvia/host.hpp>
#include <borvia/numbers.hpp>

#include <string>
#include <unordered_set>
#include <vector>

namespace hole_commands {

py::list holes_with_tap_drill(py::handle holes, py::handle main_lib, py::handle ui, const char* skipped) {
  py::object undrilled = cam_core_value("_tap_drill_groups_without_drill")(holes, main_lib);
  // By identity: the records are the run's own, and equal records of two
  // holes must not leave each other out.
  std::unordered_set<PyObject*> left_out;
  for (py::handle group : undrilled) {
    const std::vector<py::object> values = borvia::unpack(group, 3);
    borvia::message_box(ui, "Warning: No drill for the tap drill of " + values[0].cast<std::string>() + " (\u00f8" +
                                borvia::fixed_text(values[1].cast<double>(), 2) +
                                ") found in selected library. Skipping " + skipped + ".");
    for (py::handle hole : values[2]) left_out.insert(hole.ptr());
  }
  py::list kept;
  for (py::handle hole : holes) {
    if (left_out.count(hole.ptr()) == 0) kept.append(hole);
  }
  return kept;
}

}  // namespace hole_commands
