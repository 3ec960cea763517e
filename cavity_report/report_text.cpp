// The report text: a header, one line per distinct hole description with its
// count, and every distinct diameter, in inches for an inch document and in
// millimetres for any other.
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/interpreter.hpp"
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

// The description as the interpreter joins it, which refuses a type text
// that is not text and keeps whatever a text of the host holds.
py::str description_of(py::handle record, const SizeForm& form) {
  std::string sizes;
  for (py::handle diameter : record["report_diameters"]) {
    if (!sizes.empty()) sizes += " / ";
    sizes += DIAMETER_SIGN + form.text(borvia::real_value(diameter));
  }
  const py::object type_text = record["report_type_str"];
  return type_text + py::str(": " + sizes + " " + form.unit_label());
}

void add_distinct(std::vector<double>& values, double value) {
  if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
}

py::str report(py::handle all_hole_objects, py::handle setup_name) {
  const SizeForm form = size_form();
  py::list parts;
  parts.append(borvia::quoting("Hole Searcher Results (Setup: {})\n", setup_name));
  parts.append(py::str("Total Holes Found: " + std::to_string(py::len(all_hole_objects)) + "\n\n"));

  // The descriptions are the interpreter's texts, counted and put in code
  // point order by the interpreter.
  py::dict summary;
  std::vector<double> diameters_cm;
  for (py::handle record : all_hole_objects) {
    const py::str description = description_of(record, form);
    summary[description] = py::int_(summary.attr("get")(description, 0)) + py::int_(1);
    for (py::handle diameter : record["actual_diameters_cm"]) add_distinct(diameters_cm, borvia::real_value(diameter));
  }

  parts.append(py::str("Summary by Type and Size\n"));
  if (summary.empty()) parts.append(py::str("(None found)\n"));
  for (py::handle description : borvia::sorted(summary))
    parts.append(borvia::quoting("  - {} : {} hole(s)\n", description, summary[description]));

  parts.append(py::str("\n\nAll Unique Diameters Found (" + form.unit_label() + ")\n"));
  if (diameters_cm.empty()) {
    parts.append(py::str("(None found)\n"));
    return py::str("").attr("join")(parts);
  }
  std::vector<double> shown;
  for (double diameter : diameters_cm) shown.push_back(form.shown(diameter));
  // An undefined value (none that the survey gives) goes last, so the order
  // stays total.
  std::sort(shown.begin(), shown.end(), [](double a, double b) {
    return std::isnan(b) ? !std::isnan(a) : a < b;
  });
  std::string listed;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    if (k > 0) listed += ", ";
    listed += form.shown_text(shown[k]);
  }
  parts.append(py::str(listed));
  return py::str("").attr("join")(parts);
}

}  // namespace

void register_report(py::module_& m) {
  m.def(
      "get_hole_report_string",
      [](py::object all_hole_objects, py::object setup_name) -> py::str {
        // The failure is the report: the dialog shows it in place of one.
        return borvia::handle_errors(
            [&] { return report(all_hole_objects, setup_name); },
            [](const py::error_already_set& error) {
              return py::str(borvia::failure_text(REPORT_FAILED_TEXT, borvia::error_trace(error)));
            });
      },
      py::arg("all_hole_objects"), py::arg("setup_name"));
}

}  // namespace cavity_report
