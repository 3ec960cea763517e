/*
 * Supplies the two thread tolerances from which iso_rows.cpp derives its minor and major
 * diameters, all in millimetres. The minor diameter tolerance depends on the pitch alone; the
 * pitch diameter tolerance first picks a diameter band, then the pitch within it. Both end in the
 * same exact lookup, which throws when a pitch is not listed.
 */
#include "iso_tolerances.hpp"

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace borvia::threads {

namespace {

struct PitchTolerance {
  double pitch_mm;
  double tolerance_mm;
};

using ToleranceByPitch = std::vector<PitchTolerance>;

// The bands stand in ascending order of their limits, because the lookup takes the first one that
// fits.
struct DiameterBand {
  double upper_limit_mm;  // a band runs from above the previous limit up to and including this one
  ToleranceByPitch pitch_diameter;
};

const ToleranceByPitch& minor_diameter_tolerances() {
  static const ToleranceByPitch tolerances = {
      {0.075, 0.042}, {0.08, 0.043}, {0.09, 0.049}, {0.1, 0.053},  {0.125, 0.063}, {0.15, 0.073},
      {0.175, 0.083}, {0.2, 0.075},  {0.225, 0.103}, {0.25, 0.079}, {0.3, 0.086},  {0.35, 0.100},
      {0.4, 0.112},   {0.45, 0.125}, {0.5, 0.141},  {0.6, 0.159},  {0.7, 0.180},   {0.75, 0.190},
      {0.8, 0.200},   {1, 0.236},    {1.12, 0.251}, {1.25, 0.265}, {1.5, 0.300},   {1.6, 0.300},
      {1.75, 0.336},  {2, 0.375},    {2.5, 0.451},  {3, 0.499},    {3.5, 0.560},   {4, 0.600},
      {4.5, 0.671},   {5, 0.709},    {5.5, 0.750},  {6, 0.800},    {6.5, 0.850},   {8, 1.001},
  };
  return tolerances;
}

// The same pitch differs between bands: 0.2 gives 0.041 up to 0.99 mm but 0.063 from there up to
// 1.4 mm. The infinite last limit catches diameters above 355.
const std::vector<DiameterBand>& pitch_diameter_bands() {
  static const std::vector<DiameterBand> bands = {
      {0.99, {{0.075, 0.021}, {0.08, 0.022}, {0.09, 0.023}, {0.1, 0.023}, {0.125, 0.030},
              {0.15, 0.032}, {0.175, 0.038}, {0.2, 0.041}, {0.225, 0.045}}},
      {1.4, {{0.2, 0.063}, {0.25, 0.071}, {0.3, 0.065}}},
      {2.8, {{0.2, 0.067}, {0.25, 0.075}, {0.3, 0.060}, {0.35, 0.085}, {0.4, 0.090}, {0.45, 0.095}}},
      {5.6, {{0.35, 0.090}, {0.5, 0.100}, {0.6, 0.111}, {0.7, 0.116}, {0.75, 0.117}, {0.8, 0.125}}},
      {11.2, {{0.5, 0.111}, {0.7, 0.125}, {0.75, 0.131}, {0.8, 0.140}, {1, 0.150}, {1.12, 0.160},
              {1.25, 0.160}, {1.5, 0.180}}},
      {22.4, {{0.5, 0.120}, {0.75, 0.140}, {1, 0.160}, {1.25, 0.170}, {1.5, 0.190}, {1.6, 0.141},
              {1.75, 0.200}, {2, 0.211}, {2.5, 0.225}, {3, 0.245}}},
      {45, {{0.75, 0.150}, {1, 0.170}, {1.5, 0.200}, {2, 0.225}, {2.5, 0.250}, {3, 0.265},
            {3.5, 0.278}, {4, 0.300}, {4.5, 0.315}}},
      {90, {{1, 0.190}, {1.5, 0.211}, {2, 0.235}, {3, 0.278}, {4, 0.315}, {5, 0.315}, {5.5, 0.355},
            {6, 0.375}, {6.5, 0.400}}},
      {180, {{1.5, 0.235}, {2, 0.250}, {3, 0.300}, {4, 0.335}, {6, 0.400}, {8, 0.450}}},
      {355, {{2, 0.280}, {3, 0.335}, {4, 0.375}, {6, 0.425}, {8, 0.475}}},
      {std::numeric_limits<double>::infinity(), {{4, 0.400}, {6, 0.475}, {8, 0.560}}},
  };
  return bands;
}

// Pitches are compared exactly: both sides are the double nearest to the
// same short decimal.
double tolerance_for_pitch(const ToleranceByPitch& tolerances, double pitch_mm, const char* what) {
  for (const PitchTolerance& entry : tolerances) {
    // No interpolation and no nearest match: a new size needs its pitch entered in the tables
    // first, written with the same decimal value.
    if (entry.pitch_mm == pitch_mm) return entry.tolerance_mm;
  }
  throw std::out_of_range(std::string("no ") + what + " for pitch " + std::to_string(pitch_mm));
}

}  // namespace

double minor_diameter_tolerance_mm(double pitch_mm) {
  return tolerance_for_pitch(minor_diameter_tolerances(), pitch_mm, "TD1");
}

double pitch_diameter_tolerance_mm(double nominal_mm, double pitch_mm) {
  for (const DiameterBand& band : pitch_diameter_bands()) {
    // For diameter 12 and pitch 1.75, the limits up to 11.2 are too small, 22.4 fits, and its
    // entry gives 0.200. A pitch absent from that band throws; wider bands are not tried.
    if (nominal_mm <= band.upper_limit_mm) {
      return tolerance_for_pitch(band.pitch_diameter, pitch_mm, "TD2");
    }
  }
  // With an infinite last limit, only a NaN diameter gets here, as it compares false with each
  // limit.
  throw std::out_of_range("no TD2 band for diameter " + std::to_string(nominal_mm));
}

}  // namespace borvia::threads
