"""Units and expressions as the host reads them.

The host keeps every value in its database unit: centimetres for lengths,
seconds, radians, kilograms, and what follows from them (cm/s for a speed).
An expression is a text such as "6.8 mm", "1 in + 2 mm", "300 m/min" or
"12 * 2"; a number written without a unit takes the unit the caller expects
("5" in a millimetre input is 5 mm). Spindle speeds are kept in rpm.
"""

import math
import re

# A dimension: exponents of (length, time, angle, mass, spindle speed).
NONE = (0, 0, 0, 0, 0)
LENGTH = (1, 0, 0, 0, 0)
TIME = (0, 1, 0, 0, 0)
ANGLE = (0, 0, 1, 0, 0)
MASS = (0, 0, 0, 1, 0)
SPINDLE_SPEED = (0, 0, 0, 0, 1)
SPEED = (1, -1, 0, 0, 0)

# unit name -> (factor to the database unit, dimension)
_UNITS = {
    "mm": (0.1, LENGTH), "cm": (1.0, LENGTH), "m": (100.0, LENGTH), "km": (1e5, LENGTH),
    "um": (1e-4, LENGTH), "in": (2.54, LENGTH), "inch": (2.54, LENGTH), "ft": (30.48, LENGTH),
    "foot": (30.48, LENGTH), "yd": (91.44, LENGTH), "mil": (0.00254, LENGTH),
    "s": (1.0, TIME), "sec": (1.0, TIME), "ms": (0.001, TIME), "min": (60.0, TIME),
    "h": (3600.0, TIME), "hr": (3600.0, TIME),
    "rad": (1.0, ANGLE), "deg": (math.pi / 180.0, ANGLE), "°": (math.pi / 180.0, ANGLE),
    "kg": (1.0, MASS), "g": (0.001, MASS), "lb": (0.45359237, MASS),
    "rpm": (1.0, SPINDLE_SPEED),
    "mmpm": (0.1 / 60.0, SPEED), "ipm": (2.54 / 60.0, SPEED),
}

# Display decimals of formatInternalValue by unit, else three.
_DECIMALS = {"mm": 2}


class ExpressionError(ValueError):
    """An expression or unit text the host cannot evaluate."""


class Quantity:
    __slots__ = ("value", "dimension")

    def __init__(self, value, dimension=NONE):
        self.value, self.dimension = value, dimension


def _combine(a, b, sign):
    return tuple(x + sign * y for x, y in zip(a, b))


_TOKEN = re.compile(r"\s*(?:(?P<number>(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)"
                    r"|(?P<name>[A-Za-z_°][A-Za-z_0-9]*)|(?P<op>[-+*/^()]))")


def _tokens(text):
    tokens, position = [], 0
    text = text.rstrip()
    while position < len(text):
        match = _TOKEN.match(text, position)
        if match is None or match.end() == position:
            raise ExpressionError(f"cannot read the expression '{text}'")
        position = match.end()
        kind = match.lastgroup
        tokens.append((kind, match.group(kind)))
    return tokens


class _Parser:
    """expression := term (('+'|'-') term)*;  term := factor (('*'|'/') factor)*
    factor := ('+'|'-') factor | primary ('^' integer)?
    primary := number unit? | unit | '(' expression ')'"""

    def __init__(self, text):
        self.text = text
        self.tokens = _tokens(text)
        self.at = 0

    def parse(self):
        if not self.tokens:
            raise ExpressionError("the expression is empty")
        result = self.expression()
        if self.at != len(self.tokens):
            raise ExpressionError(f"cannot read the expression '{self.text}'")
        return result

    def peek(self):
        return self.tokens[self.at] if self.at < len(self.tokens) else (None, None)

    def take(self):
        token = self.peek()
        self.at += 1
        return token

    def expression(self):
        result = self.term()
        while self.peek() in (("op", "+"), ("op", "-")):
            sign = 1.0 if self.take()[1] == "+" else -1.0
            other = self.term()
            if other.dimension != result.dimension:
                raise ExpressionError(f"the units of '{self.text}' do not match")
            result = Quantity(result.value + sign * other.value, result.dimension)
        return result

    def term(self):
        result = self.factor()
        while self.peek() in (("op", "*"), ("op", "/")):
            operator = self.take()[1]
            other = self.factor()
            if operator == "*":
                result = Quantity(result.value * other.value, _combine(result.dimension, other.dimension, 1))
            else:
                if other.value == 0:
                    raise ExpressionError(f"division by zero in '{self.text}'")
                result = Quantity(result.value / other.value, _combine(result.dimension, other.dimension, -1))
        return result

    def factor(self):
        if self.peek() in (("op", "+"), ("op", "-")):
            sign = 1.0 if self.take()[1] == "+" else -1.0
            inner = self.factor()
            return Quantity(sign * inner.value, inner.dimension)
        result = self.primary()
        if self.peek() == ("op", "^"):
            self.take()
            kind, text = self.take()
            if kind != "number" or not text.isdigit():
                raise ExpressionError(f"cannot read the expression '{self.text}'")
            power = int(text)
            result = Quantity(result.value ** power, tuple(power * x for x in result.dimension))
        return result

    def primary(self):
        kind, text = self.take()
        if kind == "number":
            value = float(text)
            if self.peek()[0] == "name":
                unit = self.unit(self.take()[1])
                return Quantity(value * unit.value, unit.dimension)
            return Quantity(value)
        if kind == "name":
            return self.unit(text)
        if (kind, text) == ("op", "("):
            inner = self.expression()
            if self.take() != ("op", ")"):
                raise ExpressionError(f"cannot read the expression '{self.text}'")
            return inner
        raise ExpressionError(f"cannot read the expression '{self.text}'")

    def unit(self, name):
        if name not in _UNITS:
            raise ExpressionError(f"unknown unit '{name}'")
        factor, dimension = _UNITS[name]
        return Quantity(factor, dimension)


def unit_of(unit_text):
    """The Quantity of one unit text ("mm", "m/min", "" for a plain number)."""
    if not isinstance(unit_text, str):
        raise TypeError("a unit is a text")
    if unit_text.strip() == "":
        return Quantity(1.0)
    return _Parser(unit_text).parse()


def evaluate(expression, unit_text):
    """The value of ``expression`` in the database unit of ``unit_text``'s
    kind; a result without a unit is taken in ``unit_text``."""
    if not isinstance(expression, str):
        raise TypeError("an expression is a text")
    unit = unit_of(unit_text)
    result = _Parser(expression).parse()
    if result.dimension == NONE and unit.dimension != NONE:
        return result.value * unit.value
    if result.dimension != unit.dimension:
        raise ExpressionError(f"'{expression}' is not of the unit type '{unit_text}'")
    return result.value


def convert(value, from_unit, to_unit):
    """``value`` in ``from_unit`` expressed in ``to_unit``."""
    source, target = unit_of(from_unit), unit_of(to_unit)
    if source.dimension != target.dimension:
        raise ExpressionError(f"'{from_unit}' and '{to_unit}' are not of one kind")
    return value * source.value / target.value


def number_text(value):
    """A number as an input box shows it: twelve significant digits."""
    text = format(value, ".12g")
    return "0" if text == "-0" else text


def expression_text(internal_value, unit_text):
    """The expression an input shows for a database value: "5 mm"."""
    unit = unit_of(unit_text)
    shown = number_text(internal_value / unit.value)
    return f"{shown} {unit_text}".rstrip()


def formatted(internal_value, unit_text, show_units=True):
    """formatInternalValue's text: fixed decimals in ``unit_text``."""
    unit = unit_of(unit_text)
    text = f"{internal_value / unit.value:.{_DECIMALS.get(unit_text, 3)}f}"
    return f"{text} {unit_text}" if show_units and unit_text else text
