// The report text: a header, one line per distinct hole description with its
// count, and every distinct diameter, in inches for an inch document and in
// millimetres for any other.
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/numbers.hpp"
#include "registration.hpp"

namespace cavity_report {
namespace {

constexpr char REPORT_FAILED_TEXT[] = "Report Generation Failed:\n{}";
constexpr char DIAMETER_SIGN[] = "\u00f8";

struct SizeForm {
  bool inch;

  std::string unit_label() const { return inch ? "in" : "mm"; }
  double shown(double diameter_cm) const {
    return inch ? diameter_cm * 10.0 / borvia::MM_PER_INCH : diameter_cm * 10;
  }
  std::string shown_text(double shown_value) const { return borvia::fixed_text(shown_value, inch ? 4 : 3); }
  std::string text(double diameter_cm) const { return shown_text(shown(diameter_cm)); }
};

SizeForm size_form() {
  return {borvia::is_inch_document(borvia::host_application())};
}

std::string description_of(py::handle record, const SizeForm& form) {
  std::string sizes;
  for (py::handle diameter : record["report_diameters"]) {
    if (!sizes.empty()) sizes += " / ";
    sizes += DIAMETER_SIGN + form.text(borvia::real_value(diameter));
  }
  // Joined by the interpreter, which refuses a type text that is not text.
  const py::object type_text = record["report_type_str"];
  const py::object description = type_text + py::str(": " + sizes + " " + form.unit_label());
  return description.cast<std::string>();
}

void add_distinct(std::vector<double>& values, double value) {
  if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
}

std::string report(py::handle all_hole_objects, const std::string& setup_name) {
  const SizeForm form = size_form();
  std::string text = "Hole Searcher Results (Setup: " + setup_name + ")\n";
  text += "Total Holes Found: " + std::to_string(py::len(all_hole_objects)) + "\n\n";

  // UTF-8 texts order by their bytes as their code points do.
  std::map<std::string, long long> summary;
  std::vector<double> diameters_cm;
  for (py::handle record : all_hole_objects) {
    ++summary[description_of(record, form)];
    for (py::handle diameter : record["actual_diameters_cm"]) add_distinct(diameters_cm, borvia::real_value(diameter));
  }

  text += "Summary by Type and Size\n";
  if (summary.empty()) text += "(None found)\n";
  for (const auto& [description, count] : summary)
    text += "  - " + description + " : " + std::to_string(count) + " hole(s)\n";

  text += "\n\nAll Unique Diameters Found (" + form.unit_label() + ")\n";
  if (diameters_cm.empty()) return text + "(None found)\n";
  std::vector<double> shown;
  for (double diameter : diameters_cm) shown.push_back(form.shown(diameter));
  // An undefined value (none that the survey gives) goes last, so the order
  // stays total.
  std::sort(shown.begin(), shown.end(), [](double a, double b) {
    return std::isnan(b) ? !std::isnan(a) : a < b;
  });
  for (std::size_t k = 0; k < shown.size(); ++k) {
    if (k > 0) text += ", ";
    text += form.shown_text(shown[k]);
  }
  return text;
}

}  // namespace

void register_report(py::module_& m) {
  m.def(
      "get_hole_report_string",
      [](py::object all_hole_objects, py::object setup_name) -> std::string {
        // The failure is the report: the dialog shows it in place of one.
        return borvia::handle_errors(
            [&] { return report(all_hole_objects, py::str(setup_name).cast<std::string>()); },
            [](const py::error_already_set& error) {
              return borvia::failure_text(REPORT_FAILED_TEXT, borvia::error_trace(error));
            });
      },
      py::arg("all_hole_objects"), py::arg("setup_name"));
}

}  // namespace cavity_report
