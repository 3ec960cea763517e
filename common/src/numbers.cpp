/*
 * Rounds, formats and parses numbers through Python's own built-ins, so results and errors match
 * what Python code would get.
 */
#include "borvia/numbers.hpp"
#include "borvia/interpreter.hpp"

namespace borvia {

std::string number_text(py::handle value) { return py::str(value).cast<std::string>(); }

std::string number_text(double value) { return number_text(py::float_(value)); }

// Works on the exact binary value: 2.675 to 2 decimals gives 2.67, as the stored double lies just
// below the tie.
double round_to(double value, int decimals) {
  return builtin("round")(value, decimals).cast<double>();
}

// Goes through text: 1234.5 to 2 digits becomes "1.2e+03", then 1200.0.
double round_significant(double value, int digits) {
    const std::string format = "." + std::to_string(digits) + "g";
  return builtin("float")(builtin("format")(value, format)).cast<double>();
}

// Without a digit count, round returns an int, with ties going to even: 2.5 gives 2.
py::int_ round_whole(double value) {
  return builtin("round")(value);
}

// -1.0 is also a legitimate value, so only a pending error marks failure.
double real_value(py::handle value) {
  const double real = PyFloat_AsDouble(value.ptr());
  if (real == -1.0 && PyErr_Occurred()) throw py::error_already_set();
  return real;
}

std::string fixed_text(double value, int decimals) {
  const std::string format = "." + std::to_string(decimals) + "f";
  return builtin("format")(value, format).cast<std::string>();
}

double parse_float(const std::string& text) { return parse_float(py::str(text)); }

double parse_float(py::handle text) { return builtin("float")(text).cast<double>(); }

}  // namespace borvia
