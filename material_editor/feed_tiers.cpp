// The drilling feed tiers as one line of text: "2:0.03, 4:0.06, 10:0.14",
// in inches and inches per revolution for an inch document.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "borvia/console.hpp"
#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/interpreter.hpp"
#include "borvia/numbers.hpp"
#include "editor.hpp"
#include "registration.hpp"

namespace material_editor {
namespace {

constexpr double MM_PER_INCH = 25.4;
constexpr const char* FORMAT_ERROR_TEXT = "ERROR_FORMATTING";
constexpr const char* EXAMPLE_TEXT = "\n\nExample: 2:0.03, 4:0.06, 10:0.14";

struct Tier {
  double max_dia;
  double fn;
};

// A segment that cannot be a tier; `detail` says why.
struct BadSegment {
  std::string detail;
};

double mm_to_inch() { return module_value("_MM_TO_INCH").cast<double>(); }

std::string segment_text(py::handle tier, bool to_inch) {
  const std::vector<py::object> pair = borvia::unpack(tier, 2);
  if (!to_inch) return borvia::number_text(pair[0]) + ":" + borvia::number_text(pair[1]);
  return borvia::fixed_text(borvia::real_value(pair[0]) * mm_to_inch(), 4) + ":" +
         borvia::fixed_text(borvia::real_value(pair[1]) * mm_to_inch(), 5);
}

// The number a part spells, blanks around it removed. Not-a-number is no
// feed or diameter and could not be put in order.
double segment_number(const std::string& part) {
  try {
    const double value = borvia::parse_float(part);
    if (std::isnan(value)) throw BadSegment{"'" + part + "' is not a number."};
    return value;
  } catch (const py::error_already_set& error) {
    if (!error.matches(PyExc_ValueError)) throw;
    throw BadSegment{borvia::error_text(error)};
  }
}

Tier parse_segment(py::handle segment) {
  const py::list parts = segment.attr("split")(":");
  if (py::len(parts) != 2)
    throw BadSegment{"Invalid format in segment: '" + segment.cast<std::string>() + "'. Must be 'Dia:Feed'."};
  const double dia = segment_number(parts[0].attr("strip")().cast<std::string>());
  const double feed = segment_number(parts[1].attr("strip")().cast<std::string>());
  if (dia <= 0 || feed <= 0)
    throw BadSegment{"Values must be positive: Dia=" + borvia::number_text(dia) +
                     ", Feed=" + borvia::number_text(feed) + "."};
  return {dia, feed};
}

py::list sorted_tiers(py::handle fn_tiers_str, bool from_inch) {
  std::vector<Tier> tiers;
  for (py::handle segment : fn_tiers_str.attr("split")(",")) {
    Tier tier = parse_segment(segment);
    if (from_inch) tier = {tier.max_dia * MM_PER_INCH, tier.fn * MM_PER_INCH};
    tiers.push_back(tier);
  }
  std::stable_sort(tiers.begin(), tiers.end(), [](const Tier& a, const Tier& b) { return a.max_dia < b.max_dia; });
  py::list list;
  for (const Tier& tier : tiers) list.append(py::make_tuple(tier.max_dia, tier.fn));
  return list;
}

py::tuple refused(py::handle ui, const std::string& message) {
  if (borvia::truthy(ui)) borvia::message_box(ui, message);
  return py::make_tuple(py::none(), message);
}

}  // namespace

std::string format_fn_tiers(py::handle fn_tiers_list, bool to_inch) {
  if (!borvia::truthy(fn_tiers_list)) return "";
  // The form shows the marker, which does not parse back, so the tiers of a
  // preset that cannot be shown cannot be saved over unseen.
  return borvia::fallback_silently(
      [&] {
        std::string text;
        for (py::handle tier : fn_tiers_list) {
          if (!text.empty()) text += ", ";
          text += segment_text(tier, to_inch);
        }
        return text;
      },
      [] { return std::string(FORMAT_ERROR_TEXT); });
}

py::tuple parse_fn_tiers(py::handle fn_tiers_str, py::handle ui, bool from_inch) {
  if (!borvia::truthy(fn_tiers_str)) return py::make_tuple(py::list(), py::none());
  return borvia::handle_errors(
      [&] {
        try {
          return py::make_tuple(sorted_tiers(fn_tiers_str, from_inch), py::none());
        } catch (const BadSegment& bad) {
          return refused(ui, "Invalid 'Drilling Feed Tiers' format.\n" + bad.detail + EXAMPLE_TEXT);
        }
      },
      [&](const py::error_already_set& error) {
        return refused(ui, "Failed to parse 'Drilling Feed Tiers':\n" + borvia::error_text(error));
      });
}

void register_feed_tiers(py::module_& m) {
  m.def(
      "format_fn_tiers",
      [](py::object fn_tiers_list, py::object to_inch) { return format_fn_tiers(fn_tiers_list, py::bool_(to_inch)); },
      py::arg("fn_tiers_list"), py::arg("to_inch") = false);
  m.def(
      "parse_fn_tiers",
      [](py::object fn_tiers_str, py::object ui, py::object from_inch) {
        return parse_fn_tiers(fn_tiers_str, ui, py::bool_(from_inch));
      },
      py::arg("fn_tiers_str"), py::arg("ui"), py::arg("from_inch") = false);
}

}  // namespace material_editor
