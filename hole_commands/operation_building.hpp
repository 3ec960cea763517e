// The second stage of the run: cam_core's builders called for the families
// of the setup's own direction, their operations gathered for generation.
#pragma once

#include "hole_sorting.hpp"
#include "run_inputs.hpp"

#include <pybind11/pybind11.h>

#include <string>

namespace hole_commands {

namespace py = pybind11;

// The run's one collection of every operation a builder handed back, in the
// order the builders were called.
class OperationGathering {
 public:
  OperationGathering();
  // Adds each element of a builder's result; an empty or none result adds nothing.
  void add_result(py::handle result);
  const py::object& collection() const { return collection_; }

 private:
  py::object collection_;
};

// The operations collection of the named setup folder, found or created by
// cam_core (which falls back to the setup's own operations).
py::object folder_ops(py::handle setup, const std::string& folder_name);

// The library's spot drill of the chamfer tool diameter. `answered` tells an
// empty query result from a first result without a tool.
struct SpotDrill {
  bool answered = false;
  py::object tool = py::none();
};
SpotDrill find_spot_drill(py::handle main_lib, double chamfer_dia_mm);

// "Warning: Spot Drill ø<d> mm (for Chamfer) not found ...", d the chamfer
// tool diameter.
void warn_of_missing_spot_drill(const RunSettings& settings, py::handle ui);

// Whether some hole's first wall, in mm rounded to one decimal, reaches the
// bore minimum less 0.05 mm; the builder applies both limits itself.
bool has_qualifying_bore(py::handle holes, double bore_min_mm);

// bore_max_mm as the builders take it: a float, or none for no limit.
py::object bore_max_value(const RunSettings& settings);

// Drilling, tapping, thread cutting and bore milling of the setup's own
// direction, each in its folder; taps and thread mills only in the holes
// whose tap drill was found. `bore_pretest`: make the bore folder only when
// has_qualifying_bore passes.
void build_own_direction_families(const RunSettings& settings, const HoleFamilies& families, bool bore_pretest,
                                  OperationGathering& gathering);

// The normal mode: the families sorted from `holes`, then the chamfers of
// every hole straight into the setup, after a warning when the library has
// no spot drill of the wanted diameter.
void build_normal_mode(const RunSettings& settings, py::handle ui, py::handle holes, const HoleFamilies& families,
                       OperationGathering& gathering);

}  // namespace hole_commands
