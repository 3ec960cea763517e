// The diameter text of operation names, shared with the builders.
#pragma once

#include <string>

namespace cam_core {

// "6.80mm", or "0.268in" in a document whose length unit is exactly "in";
// the unit is read afresh at each call.
std::string fmt_dia(double dia_cm);

}  // namespace cam_core
