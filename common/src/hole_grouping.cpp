#include "borvia/hole_grouping.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace borvia {
namespace {

// Keys compare as numbers: 0.0 and -0.0 are one key, as they are one number.
double comparable(double value) { return value == 0.0 ? 0.0 : value; }

}  // namespace

std::size_t AxisGroups::KeyHash::operator()(const std::pair<double, double>& key) const {
  const std::size_t x = std::hash<double>()(comparable(key.first));
  const std::size_t y = std::hash<double>()(comparable(key.second));
  return x ^ (y + 0x9e3779b97f4a7c15ULL + (x << 6) + (x >> 2));
}

void AxisGroups::add(HoleAxisKey key, Segment segment) {
  // An undefined coordinate equals nothing, not even itself: its segment
  // opens a group of its own.
  if (std::isnan(key.x) || std::isnan(key.y)) {
    groups_.push_back({segment});
    return;
  }
  const auto [found, is_new] = group_of_key_.try_emplace({key.x, key.y}, groups_.size());
  if (is_new) groups_.emplace_back();
  groups_[found->second].push_back(segment);
}

std::vector<Segment> top_down(std::vector<Segment> group) {
  // An undefined height sorts below every other, so the order stays total.
  const auto height = [](const Segment& s) {
    return std::isnan(s.z) ? -std::numeric_limits<double>::infinity() : s.z;
  };
  std::stable_sort(group.begin(), group.end(),
                   [&](const Segment& a, const Segment& b) { return height(a) > height(b); });
  return group;
}

DiameterSteps::Verdict DiameterSteps::offer(double diameter_cm) {
  if (!kept_.empty() && diameter_cm > kept_.back()) return Verdict::below_hole;
  for (double kept : kept_) {
    if (std::abs(diameter_cm - kept) < DUPLICATE_CM) return Verdict::duplicate;
  }
  kept_.push_back(diameter_cm);
  return Verdict::kept;
}

}  // namespace borvia
