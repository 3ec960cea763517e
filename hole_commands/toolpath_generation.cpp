#include "toolpath_generation.hpp"

#include "shared_state.hpp"

#include <borvia/guard.hpp>
#include <borvia/host.hpp>
#include <borvia/interpreter.hpp>

#include <string>

namespace hole_commands {
namespace {

constexpr const char* kNothingCreated =
    "No operations created. Check selections, hole types, and tool availability.";
constexpr double kPollPauseSeconds = 0.007;

// The host's count of the operations to generate. A count that is not a
// whole number fails the run rather than show in its messages.
long long operation_count(py::handle operations) {
  py::object count = operations.attr("count");
  if (!py::isinstance<py::int_>(count))
    throw py::type_error("the operation count is not a whole number: " + py::repr(count).cast<std::string>());
  return count.cast<long long>();
}

std::string count_text(py::handle operations) { return std::to_string(operation_count(operations)); }

// Lets the host draw and handle the cancel button between two polls.
void pause_for_host() {
  py::module_::import("adsk").attr("doEvents")();
  py::module_::import("time").attr("sleep")(kPollPauseSeconds);
}

// False when the user cancelled; the host's generation goes on regardless.
bool wait_for_generation(py::handle future, py::handle progress) {
  long progress_value = 0;
  while (!borvia::truthy(future.attr("isGenerationCompleted"))) {
    if (borvia::truthy(progress.attr("wasCancelled"))) return false;
    progress_value = next_progress_value(progress_value);
    progress.attr("progressValue") = progress_value;
    pause_for_host();
  }
  return true;
}

std::string clean_up_note(py::handle cam) {
  py::object sweeper = bound("sweeper");
  if (sweeper.is_none()) return "";
  py::object removed = sweeper.attr("check_and_clean")(cam);
  if (!borvia::truthy(removed)) return "";
  return "\n(" + std::to_string(py::len(removed)) + " error operation(s) removed automatically)";
}

}  // namespace

void generate_and_report(py::handle operations, py::handle ui, py::handle context) {
  if (operation_count(operations) == 0) {
    borvia::message_box(ui, kNothingCreated);
    return;
  }
  py::object cam = context[py::str("cam")];
  py::object future = cam.attr("generateToolpath")(operations);
  py::object progress = ui.attr("createProgressDialog")();
  progress.attr("show")("Generating " + count_text(operations) + " Toolpaths", "Please wait...", 0, 100);
  bool completed = false;
  try {
    completed = wait_for_generation(future, progress);
  } catch (...) {
    // The catch-all's message must not stand behind a dialog that stays;
    // a failing hide must not take the place of the polling failure.
    borvia::ignore_failure([&] { progress.attr("hide")(); });
    throw;
  }
  progress.attr("hide")();
  if (!completed) return;
  const std::string note = clean_up_note(cam);
  borvia::message_box(ui, "Borvia completed: " + count_text(operations) + " operation(s) created!" + note);
}

}  // namespace hole_commands
