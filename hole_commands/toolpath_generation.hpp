// The last stage of the run: toolpaths generated behind a progress dialog,
// failed ones cleaned up when path_sweeper is present, and the report.
#pragma once

#include <pybind11/pybind11.h>

namespace hole_commands {

namespace py = pybind11;

// `operations`: every operation the run created; `context`: its CamContext.
void generate_and_report(py::handle operations, py::handle ui, py::handle context);

// The progress value shown after the one before: it only shows that the
// run is alive, and wraps at 100.
inline long next_progress_value(long value) { return (value + 2) % 100; }

}  // namespace hole_commands
