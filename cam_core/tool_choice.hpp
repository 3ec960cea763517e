// Tool searches in the chosen tool library. The host compares real-valued
// criteria with its tools itself; the values go to it unchanged, in cm.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cam_core {

namespace py = pybind11;

inline constexpr char TOOL_TYPE_DRILL[] = "drill";
inline constexpr char TOOL_TYPE_SPOT_DRILL[] = "spot drill";
inline constexpr char TOOL_TYPE_FLAT_END_MILL[] = "flat end mill";
inline constexpr char TOOL_TYPE_TAP[] = "tap right hand";
inline constexpr char TOOL_TYPE_THREAD_MILL[] = "thread mill";

// A tool, with the diameter that belongs to it: as the caller asked for it
// (an exact drill match) or as the tool holds it. No tool: none and 0.
struct ToolChoice {
  py::object tool = py::none();
  py::object diameter = py::int_(0);  // cm, the interpreter's own value
  double diameter_cm = 0.0;

  bool found() const { return py::bool_(tool); }
  py::tuple to_python() const { return py::make_tuple(tool, diameter); }
};

// One criterion of a tool query, its value as the host's value input.
struct Criterion {
  const char* name;
  py::object value_input;
};

// tool_type = the type text.
Criterion tool_type_is(const char* type);
// A real-valued criterion (tool_diameter, tool_threadPitch) in cm.
Criterion real_criterion(const char* name, py::handle value_cm);

// The text that names a tool in messages: its description, the one text
// the host offers for a tool (a library tool has no name of its own).
std::string tool_label(py::handle tool);

// The results of a query with these criteria, added in this order.
py::object query_tools(py::handle library, const std::vector<Criterion>& criteria);

// The tool's tool_diameter value (cm) as it holds it, or nothing when the
// tool has no such parameter.
std::optional<py::object> tool_diameter(py::handle tool);

// A tool held beside the diameter it was judged by.
struct Measured {
  py::object tool;
  py::object diameter;  // cm, as the tool holds it
  double diameter_cm;
};

// The tools of a query's results that have a diameter, in the host's order.
std::vector<Measured> measured_tools(py::handle results);

// The drill of exactly target_cm, else the largest drill not above max_cm
// (target_cm when none), one at most 0.00005 cm above it counting as not
// above. Never raises: any failure is no tool.
ToolChoice find_best_drill(py::handle library, py::handle target_cm, py::handle max_cm = py::none());

// The largest flat end mill not above max_dia_cm, else the library's
// smallest flat end mill whatever its size. Never raises.
ToolChoice find_best_endmill(py::handle library, py::handle max_dia_cm);

}  // namespace cam_core
