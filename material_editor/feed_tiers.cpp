// The drilling feed tiers as one line of text: "2:0.03, 4:0.06, 10:0.14",
// in inches and inches per revolution for an inch document.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "borvia/console.hpp"
#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/interpreter.hpp"
#include "borvia/numbers.hpp"
#include "editor.hpp"
#include "registration.hpp"

namespace material_editor {
namespace {

constexpr const char* FORMAT_ERROR_TEXT = "ERROR_FORMATTING";
constexpr const char* EXAMPLE_TEXT = "\n\nExample: 2:0.03, 4:0.06, 10:0.14";

// A parsed tier with both numbers in millimetres, whatever unit the text was typed in.
struct Tier {
  double max_dia;
  double fn;
};

// A number of the text as typed, blanks around it removed, and its value.
struct TypedNumber {
  py::str text;
  double value;
};

// A segment that cannot be a tier; `detail` says why, quoting the text as
// typed, whatever it holds.
struct BadSegment {
  py::str detail;
};

using borvia::quoting;

double mm_to_inch() { return module_value("_MM_TO_INCH").cast<double>(); }

std::string diameter_text(py::handle mm, bool to_inch) {
  // Rounding to four decimals loses digits: 3 mm shows as 0.1181 in, which converts back to
  // 2.99974 mm. ShownNumbers exists to bring back the 3.
  return to_inch ? borvia::fixed_text(borvia::real_value(mm) * mm_to_inch(), 4) : borvia::number_text(mm);
}

std::string feed_text(py::handle mm, bool to_inch) {
  // Feeds are much smaller than diameters, so they get a fifth decimal: 0.1 mm shows as 0.00394
  // in.
  return to_inch ? borvia::fixed_text(borvia::real_value(mm) * mm_to_inch(), 5) : borvia::number_text(mm);
}

std::string segment_text(py::handle tier, bool to_inch) {
  const std::vector<py::object> pair = borvia::unpack(tier, 2);
  return diameter_text(pair[0], to_inch) + ":" + feed_text(pair[1], to_inch);
}

BadSegment not_a_number(py::handle part) { return {quoting("'{}' is not a number.", part)}; }

// The number a part spells, blanks around it removed. Not-a-number is no
// feed or diameter and could not be put in order; an infinite feed would
// run at the machine's maximum, an infinite diameter take every drill.
double segment_number(py::handle part) {
  try {
    const double value = borvia::parse_float(part);
    if (!std::isfinite(value)) throw not_a_number(part);
    return value;
  } catch (const py::error_already_set& error) {
    if (!error.matches(PyExc_ValueError)) throw;
    throw BadSegment{quoting("{}", error.value())};
  }
}

TypedNumber typed_number(py::handle part) {
  py::str text = part.attr("strip")();
  const double value = segment_number(text);
  return {std::move(text), value};
}

// A typed number in millimetres: its stored value while it reads as shown.
double millimetres(const TypedNumber& typed, const ShownNumbers& shown, bool from_inch) {
  // A text that reads as a number holds no unpaired surrogate, so it has
  // its UTF-8.
  if (const std::optional<double> stored = shown.stored_for(borvia::utf8_text(typed.text))) return *stored;
  const double mm = from_inch ? typed.value * borvia::MM_PER_INCH : typed.value;
  // Too large for a double once in millimetres.
  if (!std::isfinite(mm)) throw not_a_number(typed.text);
  return mm;
}

Tier parse_segment(py::handle segment, bool from_inch, const ShownTiers& shown) {
  const py::list parts = segment.attr("split")(":");
  if (py::len(parts) != 2)
    throw BadSegment{quoting("Invalid format in segment: '{}'. Must be 'Dia:Feed'.", segment)};
  const TypedNumber dia = typed_number(parts[0]);
  const TypedNumber feed = typed_number(parts[1]);
  if (dia.value <= 0 || feed.value <= 0)
    throw BadSegment{quoting("Values must be positive: Dia={}, Feed={}.", py::float_(dia.value),
                             py::float_(feed.value))};
  return {millimetres(dia, shown.diameters, from_inch), millimetres(feed, shown.feeds, from_inch)};
}

// The first bad segment throws out of the loop, so the caller gets the whole list or none of it.
py::list sorted_tiers(py::handle fn_tiers_str, bool from_inch, const ShownTiers& shown) {
  std::vector<Tier> tiers;
  for (py::handle segment : fn_tiers_str.attr("split")(",")) tiers.push_back(parse_segment(segment, from_inch, shown));
  // Tiers may be typed in any order. The sort is stable, so tiers of equal diameter stay in typed
  // order.
  std::stable_sort(tiers.begin(), tiers.end(), [](const Tier& a, const Tier& b) { return a.max_dia < b.max_dia; });
  py::list list;
  for (const Tier& tier : tiers) list.append(py::make_tuple(tier.max_dia, tier.fn));
  return list;
}

py::tuple refused(py::handle ui, const py::str& message) {
  if (borvia::truthy(ui)) borvia::message_box(ui, message);
  return py::make_tuple(py::none(), message);
}

}  // namespace

void ShownNumbers::add(const std::string& text, double stored) {
  const auto [entry, added] = by_text_.emplace(text, stored);
  // Two stored values that round to one text make it ambiguous: 3 and 3.0001 mm both show as
  // 0.1181 in. The entry is then emptied and stays so, because an empty entry differs from
  // whatever value is added next.
  if (!added && entry->second != stored) entry->second = std::nullopt;
}

std::optional<double> ShownNumbers::stored_for(const std::string& text) const {
  const auto entry = by_text_.find(text);
  // An unknown text and an ambiguous one both give nothing, and millimetres then converts the
  // typed number.
  return entry == by_text_.end() ? std::nullopt : entry->second;
}

// Keeps the list object itself, not a copy, so a later change to that list is seen by shown_tiers.
// The flag is kept with it because the shown texts depend on the unit.
void remember_shown_tiers(py::handle fn_tiers_list, bool to_inch) {
  py::module_::import("material_editor").attr("_shown_fn_tiers") =
      py::make_tuple(fn_tiers_list, py::bool_(to_inch));
}

void forget_shown_tiers() { py::module_::import("material_editor").attr("_shown_fn_tiers") = py::none(); }

ShownTiers shown_tiers(bool inch) {
  const py::object remembered = module_value("_shown_fn_tiers");
  // Texts shown in the other unit must not match: "0.5" as millimetres is not the 0.5 of an inch
  // document.
  if (remembered.is_none() || py::bool_(remembered[py::int_(1)]) != inch) return {};
  // Tiers that could not be shown left a text that does not parse back.
  return borvia::fallback_silently(
      [&] {
        ShownTiers shown;
        for (py::handle tier : remembered[py::int_(0)]) {
          const std::vector<py::object> pair = borvia::unpack(tier, 2);
          // The keys come from the same functions that format_fn_tiers uses, with the same flag.
          // Changing the rounding in only one place would stop untouched numbers from being
          // recognised.
          shown.diameters.add(diameter_text(pair[0], inch), borvia::real_value(pair[0]));
          shown.feeds.add(feed_text(pair[1], inch), borvia::real_value(pair[1]));
        }
        return shown;
      },
      [] { return ShownTiers{}; });
}

std::string format_fn_tiers(py::handle fn_tiers_list, bool to_inch) {
  // No tiers give an empty text, which parse_fn_tiers turns back into an empty list without an
  // error.
  if (!borvia::truthy(fn_tiers_list)) return "";
  // The form shows the marker, which does not parse back, so the tiers of a
  // preset that cannot be shown cannot be saved over unseen.
  return borvia::fallback_silently(
      [&] {
        std::string text;
        for (py::handle tier : fn_tiers_list) {
          if (!text.empty()) text += ", ";
          text += segment_text(tier, to_inch);
        }
        return text;
      },
      [] { return std::string(FORMAT_ERROR_TEXT); });
}

py::tuple parse_fn_tiers(py::handle fn_tiers_str, py::handle ui, bool from_inch, const ShownTiers& shown) {
  if (!borvia::truthy(fn_tiers_str)) return py::make_tuple(py::list(), py::none());
  return borvia::handle_errors(
      [&]() -> py::tuple {
        try {
          return py::make_tuple(sorted_tiers(fn_tiers_str, from_inch, shown), py::none());
        } catch (const BadSegment& bad) {
          return refused(ui, quoting("Invalid 'Drilling Feed Tiers' format.\n{}{}", bad.detail, EXAMPLE_TEXT));
        }
      },
      [&](const py::error_already_set& error) {
        return refused(ui, quoting("Failed to parse 'Drilling Feed Tiers':\n{}", error.value()));
      });
}

void register_feed_tiers(py::module_& m) {
  // The unit flags arrive as plain objects and are judged by truthiness, so None or 1 is accepted
  // as well as a bool.
  m.def(
      "format_fn_tiers",
      [](py::object fn_tiers_list, py::object to_inch) { return format_fn_tiers(fn_tiers_list, py::bool_(to_inch)); },
      py::arg("fn_tiers_list"), py::arg("to_inch") = false);
  m.def(
      "parse_fn_tiers",
      [](py::object fn_tiers_str, py::object ui, py::object from_inch) {
        return parse_fn_tiers(fn_tiers_str, ui, py::bool_(from_inch));
      },
      py::arg("fn_tiers_str"), py::arg("ui"), py::arg("from_inch") = false);
}

}  // namespace material_editor
