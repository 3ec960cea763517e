/*
 * Sorts indices instead of the tiers, so the result still points into the caller's list.
 */
#include "peck_tiers.hpp"

#include <algorithm>
#include <numeric>

namespace machine_limits {

std::size_t choose_peck_tier(const std::vector<TierBounds>& tiers, double drill_dia_mm) {
  std::vector<std::size_t> order(tiers.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&tiers](std::size_t a, std::size_t b) {
    return tiers[a].max_dia_mm < tiers[b].max_dia_mm;
  });
  for (const std::size_t index : order) {
    const TierBounds& tier = tiers[index];
    if (tier.min_dia_mm <= drill_dia_mm && drill_dia_mm <= tier.max_dia_mm) return index;
  }
  // With ranges 0-3 and 4-6, drills of 3.5 and 8 fit neither and both get 4-6.
  return order.back();
}

}  // namespace machine_limits
