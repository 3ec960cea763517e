#include "peck_tiers.hpp"

#include <algorithm>
#include <numeric>
#include <optional>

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
  // A drill in a gap (5.005 mm between tiers written 0-5 and 5.01-12) pecks
  // as the next tier up would have it, not as the largest drills do. Below
  // or above every tier it keeps the largest tier's depth.
  const bool above_a_tier = std::any_of(order.begin(), order.end(), [&](std::size_t index) {
    return tiers[index].max_dia_mm < drill_dia_mm;
  });
  if (!above_a_tier) return order.back();
  std::optional<std::size_t> next_up;
  for (const std::size_t index : order) {
    if (!(tiers[index].min_dia_mm > drill_dia_mm)) continue;
    if (!next_up || tiers[index].min_dia_mm < tiers[*next_up].min_dia_mm) next_up = index;
  }
  return next_up ? *next_up : order.back();
}

}  // namespace machine_limits
