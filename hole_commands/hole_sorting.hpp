// The rule that sends each recognised hole to the operation families.
#pragma once

#include "run_inputs.hpp"

#include <pybind11/pybind11.h>

#include <optional>

namespace hole_commands {

namespace py = pybind11;

// Slack (mm) of the thread-cut window at both ends.
inline constexpr double kThreadWindowSlackMm = 1e-06;

// Which families one hole joins.
struct FamilyChoice {
  bool thread_cutting = false;
  bool tapping = false;
  bool drilling = false;
  bool bore_milling = false;
};

// A tapped hole (its thread's major diameter given) goes to thread cutting
// inside the window, else to tapping; an untapped one to drilling and bore
// milling. Each only when its option is on.
FamilyChoice families_of(std::optional<double> tapped_major_mm, const RunOptions& options,
                         const ThreadCutWindow& window);

// The holes of each family, in the order of the list sorted. Chamfers take
// every hole and have no list of their own.
struct HoleFamilies {
  py::list thread_cutting;
  py::list tapping;
  py::list drilling;
  py::list bore_milling;
};

HoleFamilies sort_holes(py::handle holes, const RunOptions& options, const ThreadCutWindow& window);

}  // namespace hole_commands
