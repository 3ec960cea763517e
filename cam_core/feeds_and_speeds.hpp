// Spindle speed and feeds written into an operation input from the preset
// and the machine limits, and the clearance and retract heights written into
// a created operation from the machine settings.
#pragma once

#include <pybind11/pybind11.h>

namespace cam_core {

namespace py = pybind11;

// The preset sections an operation takes its cutting data from.
inline constexpr char SECTION_DRILLING[] = "Drilling";
inline constexpr char SECTION_TAPPING[] = "Tapping";
inline constexpr char SECTION_MILLING[] = "Milling";

// Never raises while `ui` is set: a failure is shown and what was written
// before it stays.
void apply_feeds_and_speeds(py::handle operation_input, py::handle tool, py::handle preset,
                            py::handle operation_type, py::handle ui);

// The feed per revolution (mm) of the first tier that holds the drill
// diameter, else of the last tier; 0.1 for no tiers or unusable ones.
py::object feed_for_dia(py::handle fn_tiers, py::handle tool_dia_mm);

// Never raises and shows nothing: the operation keeps its own heights for
// whatever could not be written.
void apply_heights_from_settings(py::handle operation);

}  // namespace cam_core
