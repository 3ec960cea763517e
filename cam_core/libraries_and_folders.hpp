// The diameter text of operation names, shared with the builders.
#pragma once

#include <string>

namespace cam_core {

// The sign before a diameter in operation names ("Drill \u23006.80mm"), and
// the one in messages and the chamfer's name ("\u00F810.00mm").
inline constexpr char DIAMETER_SIGN[] = "\u2300";
inline constexpr char DIAMETER_LETTER[] = "\u00F8";

// "6.80mm", or "0.268in" in a document whose length unit is exactly "in";
// the unit is read afresh at each call.
std::string fmt_dia(double dia_cm);

}  // namespace cam_core
