#include "iso_rows.hpp"

#include <borvia/numbers.hpp>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "iso_sizes.hpp"
#include "iso_tolerances.hpp"

namespace borvia::threads {

namespace {

// Height of the fundamental triangle, H = 0.8660254 P.
constexpr double kTriangleHeightPerPitch = 0.8660254;
// Depth from the major to the basic minor diameter, 5H/4 per unit of pitch.
constexpr double kBasicMinorDepthPerPitch = 1.082532;
// The window brackets the mean minor diameter by this much on either side.
constexpr double kWindowHalfWidthMm = 0.001;
constexpr int kDecimals = 3;

// Sizes below 1 mm have no D - P tap drill; these are their drills.
const std::map<std::string, std::optional<double>>& small_size_tap_drills() {
  static const std::map<std::string, std::optional<double>> drills = {
      {"M0.25x0.075", 0.175}, {"M0.3x0.08", 0.21},    {"M0.3x0.09", std::nullopt},
      {"M0.35x0.09", 0.245},  {"M0.4x0.1", 0.28},     {"M0.45x0.1", 0.315},
      {"M0.5x0.125", 0.35},   {"M0.55x0.125", 0.38},  {"M0.6x0.15", 0.42},
      {"M0.7x0.175", 0.5},    {"M0.8x0.2", 0.56},     {"M0.9x0.225", 0.63},
  };
  return drills;
}

// Sizes whose tap drill departs from D - P. The drills once given for M180x3
// and M300x3 (17.0 and 397.0) were digit slips, the latter wider than the
// thread itself, and those for M6x0.8, M33x0.75, M60x4 and M340x6 (4.2, 31.25,
// 54.0 and 324.0) lay far below the minor diameter, more than the tap can cut;
// all six follow D - P.
const std::map<std::string, double>& listed_tap_drills() {
  static const std::map<std::string, double> drills = {
      {"M4x0.5", 3.3}, {"M6x0.75", 5.0}, {"M45x4.5", 41.5},
  };
  return drills;
}

const std::map<std::string, double>& listed_major_diameters() {
  static const std::map<std::string, double> diameters = {
      {"M2.6x0.45", 2.675}, {"M5.5x0.5", 5.596}, {"M6x0.8", 6.111},     {"M11x1.5", 11.193},
      {"M12x1.25", 12.18},  {"M48x5", 48.529},   {"M235x6", 235.671},   {"M255x6", 255.671},
  };
  return diameters;
}

const std::map<std::string, std::pair<double, double>>& listed_windows() {
  static const std::map<std::string, std::pair<double, double>> windows = {
      {"M0.8x0.2", {0.629, 0.631}},
      {"M1.4x0.3", {1.22, 1.222}},
      {"M12x1.75", {10.273, 10.274}},
      {"M18x1", {17.034, 17.037}},
  };
  return windows;
}

struct MetricSize {
  double nominal_mm;
  double pitch_mm;
};

// "M<D>x<P>", read with the interpreter's float() so that the pitch is the
// very double its designation text names.
MetricSize parse_designation(const std::string& designation) {
  const auto times = designation.find('x');
  if (designation.rfind("M", 0) != 0 || times == std::string::npos) {
    throw std::invalid_argument("not a metric designation: " + designation);
  }
  return {parse_float(designation.substr(1, times - 1)), parse_float(designation.substr(times + 1))};
}

template <typename Value>
const Value* listed_value(const std::map<std::string, Value>& listed, const std::string& designation) {
  const auto entry = listed.find(designation);
  return entry == listed.end() ? nullptr : &entry->second;
}

// The mean minor diameter D - 5H/4 + TD1/2, bracketed.
std::pair<double, double> window_mm(const std::string& designation, const MetricSize& size) {
  if (const auto* listed = listed_value(listed_windows(), designation)) return *listed;
  const double mean_minor_mm = size.nominal_mm - kBasicMinorDepthPerPitch * size.pitch_mm +
                               minor_diameter_tolerance_mm(size.pitch_mm) / 2;
  return {round_to(mean_minor_mm - kWindowHalfWidthMm, kDecimals),
          round_to(mean_minor_mm + kWindowHalfWidthMm, kDecimals)};
}

std::optional<double> tap_drill_mm(const std::string& designation, const MetricSize& size) {
  if (size.nominal_mm < 1) return small_size_tap_drills().at(designation);
  if (const double* listed = listed_value(listed_tap_drills(), designation)) return *listed;
  return round_to(size.nominal_mm - size.pitch_mm, kDecimals);
}

// The mean major diameter of the internal thread, D + TD2/2 + H/12.
double major_diameter_mm(const std::string& designation, const MetricSize& size) {
  if (const double* listed = listed_value(listed_major_diameters(), designation)) return *listed;
  return round_to(size.nominal_mm + pitch_diameter_tolerance_mm(size.nominal_mm, size.pitch_mm) / 2 +
                      kTriangleHeightPerPitch * size.pitch_mm / 12,
                  kDecimals);
}

ThreadRow metric_row(const std::string& designation) {
  const MetricSize size = parse_designation(designation);
  const auto [lower_mm, upper_mm] = window_mm(designation, size);
  return {designation, lower_mm, upper_mm, tap_drill_mm(designation, size),
          major_diameter_mm(designation, size), size.pitch_mm};
}

}  // namespace

std::vector<ThreadRow> iso_thread_rows() {
  std::vector<ThreadRow> rows;
  for (const std::string& designation : iso_designations()) rows.push_back(metric_row(designation));
  return rows;
}

}  // namespace borvia::threads
