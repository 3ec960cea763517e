// A number read from a preset or the machine settings, kept as the
// interpreter holds it (an int or a float), so that what is written into an
// operation keeps its type's text: a whole-number speed limit stays 12000,
// a computed speed 8192.0. Arithmetic follows the interpreter's: int with
// int stays int, anything with a float is a float, division is a float.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace cam_core {

namespace py = pybind11;

class Number {
 public:
  static Number whole(long long value);
  static Number real(double value);
  // An int or a float; anything else (a text, none, a bool) raises a
  // TypeError that names `what`.
  static Number from(py::handle value, const char* what);

  double value() const { return whole_ ? static_cast<double>(integer_) : real_; }
  // The interpreter's str() of the value.
  std::string text() const;

  friend Number operator*(const Number& a, const Number& b);
  friend Number operator/(const Number& a, const Number& b);

 private:
  bool whole_ = false;
  long long integer_ = 0;
  double real_ = 0.0;
};

bool operator<(const Number& a, const Number& b);
bool operator<=(const Number& a, const Number& b);
bool operator>(const Number& a, const Number& b);

// min(a, b): `a` unless `b` is smaller, so an equal `b` never replaces `a`.
Number smaller(const Number& a, const Number& b);

// A plain float from a host or record value (an int or a float); anything
// else raises a TypeError that names `what`.
double real_from(py::handle value, const char* what);

}  // namespace cam_core
