#include "main_run.hpp"

#include "axis_mode_building.hpp"
#include "hole_sorting.hpp"
#include "operation_building.hpp"
#include "run_inputs.hpp"
#include "shared_state.hpp"
#include "toolpath_generation.hpp"

#include <borvia/guard.hpp>
#include <borvia/host.hpp>
#include <borvia/interpreter.hpp>
#include <borvia/store_notices.hpp>

#include <optional>

namespace hole_commands {
namespace {

constexpr const char* kNoHoles = "No accessible holes found.";

// Recognition with the setup's fixtures as obstacles; none when it found
// nothing (after telling the user).
py::object recognised_holes(const RunSettings& settings, py::handle ui) {
  const py::object& context = settings.context;
  py::object holes = cam_core_value("_helper_analyze_all_holes")(
      settings.setup, settings.setup.attr("models"), context[py::str("setup_z_axis")],
      context[py::str("modelToWcsTransform")], context[py::str("ui")],
      py::arg("obstacles") = py::list(settings.setup.attr("fixtures")));
  if (!borvia::truthy(holes)) {
    borvia::message_box(ui, kNoHoles);
    return py::none();
  }
  return holes;
}

// The wall radii the recognition reads are kept for this run's builders,
// and dropped when the building ends, however it ends.
template <typename Body>
void with_run_readings(Body&& body) {
  cam_core_value("_begin_run_readings")();
  try {
    body();
  } catch (...) {
    // The building's own failure is the one reported; a memo left open is
    // dropped by the next run's beginning.
    borvia::ignore_failure([] { cam_core_value("_end_run_readings")(); });
    throw;
  }
  cam_core_value("_end_run_readings")();
}

void run_stages(py::handle app, py::handle ui, py::handle inputs, borvia::StoreFileNotices& notices) {
  const std::optional<RunSettings> settings = read_run_inputs(app, ui, inputs);
  if (!settings) return;

  std::optional<OperationGathering> gathering;
  if (settings->axis_mode) {
    gathering = build_axis_mode(*settings, ui);
    if (!gathering) return;
  } else {
    with_run_readings([&] {
      py::object holes = recognised_holes(*settings, ui);
      if (holes.is_none()) return;
      const HoleFamilies families = sort_holes(holes, settings->options, settings->window);
      gathering.emplace();
      build_normal_mode(*settings, ui, holes, families, *gathering);
    });
    if (!gathering) return;
  }
  // Before the report, which would otherwise read as if the user's own
  // limits had been used.
  notices.tell(ui);
  generate_and_report(gathering->collection(), ui, settings->context);
}

}  // namespace

void run_main_command(py::handle app, py::handle ui, py::handle inputs) {
  // The run reads the presets once and the settings at every operation the
  // builders make: each unusable store file is told once, however the run
  // ends.
  borvia::StoreFileNotices notices({bound("materials"), bound("machine_settings")});
  try {
    run_stages(app, ui, inputs, notices);
  } catch (...) {
    borvia::ignore_failure([&] { notices.tell(ui); });
    throw;
  }
  notices.tell(ui);
}

}  // namespace hole_commands
