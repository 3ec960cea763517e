/*
 * Carries out arithmetic and comparison on values that remember whether they are whole or real, so
 * that the distinction survives until they become text. Python values enter through Number::from,
 * which checks their type, and the operators then choose the kind of each result. Comparisons
 * ignore the kind and go by value as a double.
 */
#include "cutting_number.hpp"

#include <cmath>

#include "borvia/numbers.hpp"

namespace cam_core {
namespace {

[[noreturn]] void not_a_number(py::handle value, const char* what) {
  throw py::type_error(std::string(what) + " is not a number: " + py::repr(value).cast<std::string>());
}

// Products of whole numbers past this are carried as floats; no speed or
// feed comes near it.
constexpr double LARGEST_EXACT_WHOLE = 9007199254740992.0;  // 2**53

}  // namespace

Number Number::whole(long long value) {
  Number number;
  number.whole_ = true;
  number.integer_ = value;
  return number;
}

Number Number::real(double value) {
  Number number;
  number.real_ = value;
  return number;
}

Number Number::from(py::handle value, const char* what) {
  // Python's bool is a subclass of int, so it would pass the integer check below; it has to be
  // turned away first.
  if (PyBool_Check(value.ptr())) not_a_number(value, what);
  if (PyLong_Check(value.ptr())) {
    int overflow = 0;
    const long long integer = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    // An int too large for long long raises a ValueError, not the TypeError used for wrong types.
    if (overflow != 0) {
      throw py::value_error(std::string(what) + " is out of range: " + py::repr(value).cast<std::string>());
    }
    return whole(integer);
  }
  if (PyFloat_Check(value.ptr())) return real(PyFloat_AsDouble(value.ptr()));
  not_a_number(value, what);
}

std::string Number::text() const { return whole_ ? std::to_string(integer_) : borvia::number_text(real_); }

Number operator*(const Number& a, const Number& b) {
  if (a.whole_ && b.whole_) {
    // The size is tested on a double product first, because multiplying the integers straight away
    // could overflow, which is undefined for signed values in C++.
    const double product = static_cast<double>(a.integer_) * static_cast<double>(b.integer_);
    if (std::abs(product) < LARGEST_EXACT_WHOLE) return Number::whole(a.integer_ * b.integer_);
  }
  return Number::real(a.value() * b.value());
}

Number operator/(const Number& a, const Number& b) {
  // C++ would yield an infinity or NaN here; raising Python's own exception lets callers see the
  // failure as they would in Python.
  if (b.value() == 0.0) {
    PyErr_SetString(PyExc_ZeroDivisionError, "float division by zero");
    throw py::error_already_set();
  }
  return Number::real(a.value() / b.value());
}

bool operator<(const Number& a, const Number& b) { return a.value() < b.value(); }
bool operator<=(const Number& a, const Number& b) { return a.value() <= b.value(); }
bool operator>(const Number& a, const Number& b) { return a.value() > b.value(); }

// On a tie the kind of `a` decides the text: 8192.0 against a whole 8192 stays 8192.0.
Number smaller(const Number& a, const Number& b) { return b < a ? b : a; }

double real_from(py::handle value, const char* what) { return Number::from(value, what).value(); }

}  // namespace cam_core
