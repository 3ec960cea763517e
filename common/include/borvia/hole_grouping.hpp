// How candidate wall segments become holes: grouped by the centre of their
// axis, ordered from the top down, and walked diameter by diameter. Plain
// values only; the segments themselves are known by their position in the
// caller's list.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace borvia {

// x and y of a circle centre in the setup's work coordinates, each rounded
// to 6 decimals by the caller.
struct HoleAxisKey {
  double x;
  double y;
};

struct Segment {
  std::size_t candidate;  // position in the caller's candidate list
  double z;               // of the circle centre, work coordinates, unrounded
};

// Segments grouped by axis key, the groups in the order their keys were
// first met, each group's segments in the order they were added.
class AxisGroups {
 public:
  void add(HoleAxisKey key, Segment segment);
  const std::vector<std::vector<Segment>>& groups() const { return groups_; }

 private:
  struct KeyHash {
    std::size_t operator()(const std::pair<double, double>& key) const;
  };
  std::unordered_map<std::pair<double, double>, std::size_t, KeyHash> group_of_key_;
  std::vector<std::vector<Segment>> groups_;
};

// The group's segments from the highest z down; equal heights keep the
// order in which they were collected.
std::vector<Segment> top_down(std::vector<Segment> group);

// The walk down a hole's segments, offered one diameter (cm, rounded to 6
// decimals) at a time.
class DiameterSteps {
 public:
  enum class Verdict { kept, duplicate, below_hole };

  // below_hole: the diameter widens, so this segment and every one below it
  // lie outside the hole. duplicate: within DUPLICATE_CM of a kept diameter.
  Verdict offer(double diameter_cm);

  const std::vector<double>& kept() const { return kept_; }

  static constexpr double DUPLICATE_CM = 1e-05;

 private:
  std::vector<double> kept_;
};

}  // namespace borvia
