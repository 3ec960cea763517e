/*
 * Turns cutting speed and tool diameter into a spindle speed, which callers cap before deriving
 * feeds held to the feed limit.
 */
#include "cutting_data.hpp"

#include "borvia/numbers.hpp"

namespace cam_core {
namespace {

constexpr double PI = 3.141592653589793;

}  // namespace

Number spindle_speed(const Number& cutting_speed_m_per_min, double tool_dia_mm) {
  const Number per_minute_mm = cutting_speed_m_per_min * Number::whole(1000);
  const Number speed = per_minute_mm / Number::real(PI * tool_dia_mm);
  return Number::real(borvia::round_to(speed.value(), 0));
}

Number capped_speed(const Number& speed, const MachineLimits& limits) {
  // On a tie the computed speed stays, so 12000.0 is not replaced by 12000.
  return limits.max_spindle_rpm ? smaller(speed, *limits.max_spindle_rpm) : speed;
}

DrillingFeeds drilling_feeds(const Number& feed_per_revolution, const Number& speed, const Number& feed_limit) {
  Number per_revolution = feed_per_revolution;
  // A speed rounded to 0 must not divide; at 8000 rpm and limit 1000, 0.2 mm drops to 0.125.
  if (speed > Number::whole(0)) per_revolution = smaller(per_revolution, feed_limit / speed);
  return {per_revolution, smaller(speed * per_revolution, feed_limit)};
}

MillingFeeds milling_feeds(const Number& speed, const Number& feed_per_tooth, const Number& flutes,
                           const Number& feed_limit) {
  const Number cutting = smaller((speed * feed_per_tooth) * flutes, feed_limit);
  // A third of the capped feed: 4000 under limit 3000 gives 3000, then 1000.0.
  return {cutting, smaller(cutting / Number::real(3.0), feed_limit)};
}

}  // namespace cam_core
