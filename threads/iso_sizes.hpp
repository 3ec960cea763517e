// The metric thread sizes of the table.
#pragma once

#include <string>
#include <vector>

namespace borvia::threads {

// Designations "M<nominal diameter>x<pitch>", both in mm.
std::vector<std::string> iso_designations();

}  // namespace borvia::threads
