// Choosing the peck-depth tier for a drill diameter, over plain values.
#pragma once

#include <cstddef>
#include <vector>

namespace machine_limits {

struct TierBounds {
  double min_dia_mm;
  double max_dia_mm;
};

// Index, in stored order, of the tier whose peck depth a drill of
// `drill_dia_mm` gets: of the tiers ordered by `max_dia_mm` (stable), the
// first that holds it with both bounds inclusive; else, in a gap between
// tiers, the next tier up, the one with the smallest `min_dia_mm` above the
// drill (the first so ordered of equal minima); else, below or above every
// tier, the last so ordered. `tiers` is not
// empty and no `max_dia_mm` is NaN. A NaN `min_dia_mm` or diameter holds in
// no tier and is below none; a NaN diameter gets the last.
std::size_t choose_peck_tier(const std::vector<TierBounds>& tiers, double drill_dia_mm);

}  // namespace machine_limits
