#include "borvia/thread_match.hpp"

#include <algorithm>
#include <cmath>

namespace borvia {

ThreadWindowIndex::ThreadWindowIndex(std::vector<ThreadWindow> windows) {
  in_table_order_.reserve(windows.size());
  for (std::size_t position = 0; position < windows.size(); ++position) {
    // The same sums the match compares, so widening here changes no answer.
    in_table_order_.push_back({windows[position].lower_mm - THREAD_MATCH_SLACK_MM,
                               windows[position].upper_mm + THREAD_MATCH_SLACK_MM, position});
  }
  // A window with an undefined bound holds no diameter, and has no place in
  // an order.
  for (const Widened& window : in_table_order_) {
    if (!std::isnan(window.lower_mm) && !std::isnan(window.upper_mm)) by_lower_bound_.push_back(window);
  }
  std::stable_sort(by_lower_bound_.begin(), by_lower_bound_.end(),
                   [](const Widened& a, const Widened& b) { return a.lower_mm < b.lower_mm; });
  for (std::size_t k = 1; k < by_lower_bound_.size(); ++k) {
    if (!(by_lower_bound_[k - 1].upper_mm < by_lower_bound_[k].lower_mm)) {
      apart_ = false;
      break;
    }
  }
}

bool ThreadWindowIndex::holds(const Widened& window, double diameter_mm) {
  return window.lower_mm <= diameter_mm && window.upper_mm >= diameter_mm;
}

std::optional<std::size_t> ThreadWindowIndex::first_match(double diameter_mm) const {
  if (!apart_) {
    for (const Widened& window : in_table_order_) {
      if (holds(window, diameter_mm)) return window.position;
    }
    return std::nullopt;
  }
  // Every window below the candidate ends before the candidate begins, so
  // none of them can hold the diameter.
  const auto above = std::upper_bound(
      by_lower_bound_.begin(), by_lower_bound_.end(), diameter_mm,
      [](double diameter, const Widened& window) { return diameter < window.lower_mm; });
  if (above == by_lower_bound_.begin()) return std::nullopt;
  const Widened& candidate = *std::prev(above);
  if (!holds(candidate, diameter_mm)) return std::nullopt;
  return candidate.position;
}

}  // namespace borvia
