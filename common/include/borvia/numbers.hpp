// Number text and rounding exactly as the host interpreter does them.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace borvia {

namespace py = pybind11;

// The interpreter's str() of a value: 50.0 -> "50.0", 12000 -> "12000",
// 1e-05 -> "1e-05".
std::string number_text(py::handle value);
std::string number_text(double value);

// round(value, decimals): half to even on the stored double, a float.
double round_to(double value, int decimals);

// float(format(value, ".<digits>g")): the value to that many significant
// digits, the nearest double to the shorter decimal.
double round_significant(double value, int digits);

// round(value): half to even, an int.
py::int_ round_whole(double value);

// float(value) for a number, refusing anything else with the interpreter's
// TypeError ("must be real number, not str").
double real_value(py::handle value);

// format(value, ".<decimals>f").
std::string fixed_text(double value, int decimals);

// float(text) with the interpreter's rules (underscores, "inf", blanks).
// Raises the interpreter's ValueError for a text that is not a number.
double parse_float(const std::string& text);
// The same of a text as the interpreter holds it: any text a host input can
// hold, unpaired surrogates included, reaches float() unchanged.
double parse_float(py::handle text);

}  // namespace borvia
