// Which row of a thread table holds a diameter: the first row, in table
// order, whose window, widened by the match slack at both ends, holds it.
// Plain values only; no interpreter objects.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace borvia {

// The slack, in mm, that the match allows outside each window.
constexpr double THREAD_MATCH_SLACK_MM = 1e-05;

struct ThreadWindow {
  double lower_mm;
  double upper_mm;
};

// Answers in logarithmic time. A table's windows lie apart even when
// widened, so at most one row can hold a diameter: the row with the highest
// lower bound at or below it, looked up by binary search, is then the first
// in table order as well. A table whose widened windows touch or overlap is
// matched by walking its rows in table order instead, so the answer stays
// the first row for any table.
class ThreadWindowIndex {
 public:
  // `windows` in table order; the answers are positions in it.
  explicit ThreadWindowIndex(std::vector<ThreadWindow> windows);

  std::optional<std::size_t> first_match(double diameter_mm) const;

 private:
  struct Widened {
    double lower_mm;
    double upper_mm;
    std::size_t position;
  };

  static bool holds(const Widened& window, double diameter_mm);

  std::vector<Widened> in_table_order_;
  std::vector<Widened> by_lower_bound_;
  bool apart_ = true;
};

}  // namespace borvia
