// Tolerances of the 6H internal metric thread, mm.
#pragma once

namespace borvia::threads {

// Minor-diameter tolerance TD1 for the pitch.
double minor_diameter_tolerance_mm(double pitch_mm);

// Pitch-diameter tolerance TD2 for the nominal diameter's band and the pitch.
double pitch_diameter_tolerance_mm(double nominal_mm, double pitch_mm);

}  // namespace borvia::threads
