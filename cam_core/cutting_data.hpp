// Spindle speed and feeds from a preset's cutting data within the machine's
// limits: plain values in, the numbers to write out.
#pragma once

#include <optional>

#include "cutting_number.hpp"

namespace cam_core {

// The limit that caps nothing: what a settings record without a limit
// counts as, and the feed limit when the settings cannot be had or used.
inline constexpr long long NO_LIMIT = 999999;
inline const Number UNCAPPED = Number::whole(NO_LIMIT);

// The limits of the machine settings, as the settings file holds them. Each
// stands on its own: one that cannot be used caps nothing of its kind.
struct MachineLimits {
  std::optional<Number> max_spindle_rpm;  // none: the speed stays as computed
  Number max_feed_mmpm = UNCAPPED;
};

// (Vc × 1000) / (π × D), rounded half to even to a whole float.
Number spindle_speed(const Number& cutting_speed_m_per_min, double tool_dia_mm);

// The speed, or the spindle limit in its own type when that is smaller.
// Without a usable spindle limit, the speed.
Number capped_speed(const Number& speed, const MachineLimits& limits);

struct DrillingFeeds {
  Number per_revolution;  // mm
  Number plunge;          // mm/min
};

// The tier's feed per revolution, lowered so that speed × feed stays within
// the feed limit.
DrillingFeeds drilling_feeds(const Number& feed_per_revolution, const Number& speed, const Number& feed_limit);

struct MillingFeeds {
  Number cutting;  // mm/min
  Number plunge;   // mm/min
};

MillingFeeds milling_feeds(const Number& speed, const Number& feed_per_tooth, const Number& flutes,
                           const Number& feed_limit);

}  // namespace cam_core
