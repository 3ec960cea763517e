// The first stage of the main command's run: the dialog read back, the
// preset and tool library resolved, the options and typed sizes checked.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>

namespace hole_commands {

namespace py = pybind11;

// The five check boxes of the operation families.
struct RunOptions {
  bool drilling = false;
  bool tapping = false;
  bool bore_milling = false;
  bool chamfer = false;
  bool thread_cutting = false;
};

// Major diameters (mm) of the two chosen thread sizes; both 0.0 when thread
// cutting is off.
struct ThreadCutWindow {
  double min_mm = 0.0;
  double max_mm = 0.0;
};

// Everything the later stages of one run need from the dialog and the host.
struct RunSettings {
  py::object material_db;
  py::object main_lib;
  RunOptions options;
  ThreadCutWindow window;
  double bore_min_mm = 0.0;
  std::optional<double> bore_max_mm;  // nothing: no upper limit
  double chamfer_dia_mm = 0.0;
  py::object context;
  py::object setup;
  bool axis_mode = false;  // the 3+2-axis mode, with axis_split present
};

// Reads and checks the run's inputs in the order the user is told about
// them. Nothing when a check failed; its message has been shown by then.
std::optional<RunSettings> read_run_inputs(py::handle app, py::handle ui, py::handle inputs);

}  // namespace hole_commands
