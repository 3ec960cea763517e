#include "tool_choice.hpp"

#include <limits>

#include "borvia/console.hpp"
#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "cutting_number.hpp"
#include "registration.hpp"

namespace cam_core {
namespace {

// The thread tables give tap drills in mm to three decimals, so a real drill
// (an inch size above all) lies up to half a thousandth of a millimetre from
// the value listed: within that it is no larger than the limit.
constexpr double DRILL_LIMIT_SLACK_CM = 0.00005;

ToolChoice choice_of(const Measured& measured) {
  return {measured.tool, measured.diameter, measured.diameter_cm};
}

// A failed search offers nothing, and says nothing: the callers pass over
// a group without a tool.
template <typename Search>
ToolChoice quietly(Search&& search) {
  return borvia::fallback_silently(std::forward<Search>(search), [] { return ToolChoice{}; });
}

ToolChoice largest_drill(py::handle library, py::handle target_cm, py::handle max_cm) {
  const py::object exact = query_tools(
      library, {tool_type_is(TOOL_TYPE_DRILL), real_criterion("tool_diameter", target_cm)});
  if (py::bool_(exact)) {
    const py::object first = exact[py::int_(0)];
    return {first.attr("tool"), py::reinterpret_borrow<py::object>(target_cm),
            real_from(target_cm, "the drill diameter")};
  }
  const py::object all_drills = query_tools(library, {tool_type_is(TOOL_TYPE_DRILL)});
  if (!py::bool_(all_drills)) return ToolChoice{};
  const double limit_cm = real_from(max_cm.is_none() ? target_cm : max_cm, "the largest drill diameter");
  ToolChoice best;
  for (const Measured& drill : measured_tools(all_drills)) {
    const bool within_limit = drill.diameter_cm <= limit_cm + DRILL_LIMIT_SLACK_CM;
    if (within_limit && drill.diameter_cm > best.diameter_cm) best = choice_of(drill);
  }
  return best;
}

ToolChoice fitting_endmill(py::handle library, py::handle max_dia_cm) {
  const py::object mills = query_tools(library, {tool_type_is(TOOL_TYPE_FLAT_END_MILL)});
  if (!py::bool_(mills)) return ToolChoice{};
  const double limit_cm = real_from(max_dia_cm, "the largest end mill diameter");
  ToolChoice best;
  std::optional<Measured> smallest;
  // One pass tracks two answers: the largest mill within the limit, and the smallest of all as a
  // fallback. With a limit of 0.5, mills of 0.3 and 0.5 give 0.5, while mills of 0.6 and 0.8 give
  // 0.6.
  for (const Measured& mill : measured_tools(mills)) {
    if (!smallest || mill.diameter_cm < smallest->diameter_cm) smallest = mill;
    if (mill.diameter_cm <= limit_cm && mill.diameter_cm > best.diameter_cm) best = choice_of(mill);
  }
  if (best.found()) return best;
  // A tool larger than the hole still lets the bore operations be made.
  if (smallest) return choice_of(*smallest);
  return ToolChoice{};
}

}  // namespace

// A description read from the user's library file can hold an unpaired
// surrogate; it is written as its escape rather than failing the message.
std::string tool_label(py::handle tool) { return borvia::utf8_text(tool.attr("description")); }

Criterion tool_type_is(const char* type) {
  return {"tool_type", borvia::host_core().attr("ValueInput").attr("createByString")(type)};
}

Criterion real_criterion(const char* name, py::handle value_cm) {
  return {name, borvia::host_core().attr("ValueInput").attr("createByReal")(value_cm)};
}

// The criteria must be in place before execute runs, as the result is taken from that one call.
py::object query_tools(py::handle library, const std::vector<Criterion>& criteria) {
  const py::object query = library.attr("createQuery")();
  const py::object query_criteria = query.attr("criteria");
  for (const Criterion& criterion : criteria) query_criteria.attr("add")(criterion.name, criterion.value_input);
  return query.attr("execute")();
}

// Returns the host's value unconverted; a tool without the parameter gives nullopt, which is
// distinct from a diameter of zero.
std::optional<py::object> tool_diameter(py::handle tool) {
  const py::object parameter = borvia::parameter(tool, "tool_diameter");
  if (!py::bool_(parameter)) return std::nullopt;
  return parameter.attr("value").attr("value");
}

// Keeps the order of the results, which the callers rely on to settle ties. Tools without a
// diameter are dropped.
std::vector<Measured> measured_tools(py::handle results) {
  std::vector<Measured> tools;
  for (py::handle result : results) {
    py::object tool = result.attr("tool");
    std::optional<py::object> diameter = tool_diameter(tool);
    if (!diameter) continue;
    // Converted before the push, because the diameter object is moved away there.
    const double diameter_cm = real_from(*diameter, "tool_diameter");
    tools.push_back({std::move(tool), std::move(*diameter), diameter_cm});
  }
  return tools;
}

ToolChoice find_best_drill(py::handle library, py::handle target_cm, py::handle max_cm) {
  return quietly([&] { return largest_drill(library, target_cm, max_cm); });
}

ToolChoice find_best_endmill(py::handle library, py::handle max_dia_cm) {
  return quietly([&] { return fitting_endmill(library, max_dia_cm); });
}

void register_tool_choice(py::module_& m) {
  m.def(
      "_find_best_drill",
      [](py::object mainLib, py::object target_cm, py::object max_cm) {
        // A None maximum is passed through as it is; the search itself replaces it with the
        // target.
        return find_best_drill(mainLib, target_cm, max_cm).to_python();
      },
      py::arg("mainLib"), py::arg("target_cm"), py::arg("max_cm") = py::none());
  // The hole's diameter does not change the choice; callers pass it for
  // their own reading.
  m.def(
      "_find_best_endmill",
      [](py::object mainLib, py::object max_dia_cm, py::object /*hole_dia_cm*/) {
        return find_best_endmill(mainLib, max_dia_cm).to_python();
      },
      py::arg("mainLib"), py::arg("max_dia_cm"), py::arg("hole_dia_cm") = py::none());
}

}  // namespace cam_core
