/*
 * Sorts recognised holes into the per-family lists that the operation builders take. sort_holes
 * reads from each hole whether it is tapped and, if so, its major diameter, and families_of turns
 * that and the options into a choice. A hole can land in no list or, when untapped, in two.
 */
#include "hole_sorting.hpp"

#include <borvia/interpreter.hpp>

namespace hole_commands {

FamilyChoice families_of(std::optional<double> tapped_major_mm, const RunOptions& options,
                         const ThreadCutWindow& window) {
  FamilyChoice choice;
  if (tapped_major_mm) {
    const double major_mm = *tapped_major_mm;
    // The slack keeps a thread sitting on a limit inside despite floating-point error: with a 12
    // mm maximum, 12.0000005 still passes and 12.00001 does not.
    const bool in_window = major_mm >= window.min_mm - kThreadWindowSlackMm &&
                           major_mm <= window.max_mm + kThreadWindowSlackMm;
    if (options.thread_cutting && in_window)
      choice.thread_cutting = true;
    else
      choice.tapping = options.tapping;
    return choice;
  }
  choice.drilling = options.drilling;
  choice.bore_milling = options.bore_milling;
  return choice;
}

HoleFamilies sort_holes(py::handle holes, const RunOptions& options, const ThreadCutWindow& window) {
  HoleFamilies families;
  for (py::handle hole : holes) {
    std::optional<double> tapped_major_mm;
    // The major diameter is read for every tapped hole, whatever the options.
    if (borvia::truthy(hole[py::str("is_tapped")]))
      tapped_major_mm = hole[py::str("thread_data")][py::int_(3)].cast<double>();
    const FamilyChoice choice = families_of(tapped_major_mm, options, window);
    if (choice.thread_cutting) families.thread_cutting.append(hole);
    if (choice.tapping) families.tapping.append(hole);
    if (choice.drilling) families.drilling.append(hole);
    if (choice.bore_milling) families.bore_milling.append(hole);
  }
  return families;
}

}  // namespace hole_commands
