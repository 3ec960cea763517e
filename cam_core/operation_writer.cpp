/*
 * Turns a plan into a host operation in a fixed sequence. An input is created from the setup, the
 * plan's steps run on it in order, speeds and feeds are applied, and the target folder adds it;
 * heights and the late steps then go onto the operation that the add returned. A stop or refusal
 * ends the sequence before the add, so no operation results.
 */
#include "operation_writer.hpp"

#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "feeds_and_speeds.hpp"

namespace cam_core {
namespace {

enum class StepResult { done, stopped };

[[noreturn]] void missing_parameter(const std::string& name) {
  PyErr_SetString(PyExc_LookupError, ("the operation has no parameter '" + name + "'").c_str());
  throw py::error_already_set();
}

void write_value(const ParameterStep& step, const py::object& parameter) {
  switch (step.kind) {
    case ParameterStep::Kind::expression:
      parameter.attr("expression") = step.expression;
      break;
    case ParameterStep::Kind::faces:
      parameter.attr("value").attr("value") = step.faces;
      break;
    case ParameterStep::Kind::lookup:
    case ParameterStep::Kind::host_events:
      break;
  }
}

// Looks the parameter up by name first, so the missing-parameter policy is settled before any
// value is written. A lookup step that finds its parameter ends up writing nothing.
StepResult run_step(const ParameterStep& step, py::handle parameters, py::handle ui) {
  if (step.kind == ParameterStep::Kind::host_events) {
    py::module_::import("adsk").attr("doEvents")();
    return StepResult::done;
  }
  const py::object parameter = parameters.attr("itemByName")(step.name);
  if (!py::bool_(parameter)) {
    switch (step.if_missing) {
      case ParameterStep::IfMissing::fail:
        // This call throws and never returns, so control cannot fall into the skip case below.
        missing_parameter(step.name);
      case ParameterStep::IfMissing::skip:
        return StepResult::done;
      case ParameterStep::IfMissing::stop:
        borvia::message_box(ui, step.stop_message);
        return StepResult::stopped;
    }
  }
  if (!step.errors_dropped) {
    write_value(step, parameter);
    return StepResult::done;
  }
  // A rejected value leaves the operation its own.
  borvia::ignore_failure([&] { write_value(step, parameter); });
  return StepResult::done;
}

// The operation, or none when the plan stopped or the host created nothing.
py::object create_operation(const OperationPlan& plan, const BuildTarget& target) {
  const py::object input = target.setup.attr("operations").attr("createInput")(plan.strategy);
  input.attr("tool") = plan.tool;
  input.attr("displayName") = plan.display_name;
  const py::object parameters = input.attr("parameters");
  for (const ParameterStep& step : plan.steps) {
    if (run_step(step, parameters, target.ui) == StepResult::stopped) return py::none();
  }
  // Checked after the steps, so a missing parameter reported by a stopping step takes precedence
  // over the refusal, and only one message appears.
  if (!plan.refusal.empty()) {
    borvia::message_box(target.ui, plan.refusal);
    return py::none();
  }
  // Speeds and feeds go onto the input, so they must be applied before the add consumes it.
  if (!plan.feeds_section.empty()) {
    apply_feeds_and_speeds(input, plan.tool, target.preset, py::str(plan.feeds_section), target.ui);
  }
  py::object operation = target.folder_ops.attr("add")(input);
  if (!py::bool_(operation)) {
    if (!plan.not_created_message.empty()) borvia::message_box(target.ui, plan.not_created_message);
    return py::none();
  }
  if (plan.heights) apply_heights_from_settings(operation);
  if (!plan.on_created.empty()) {
    const py::object created_parameters = operation.attr("parameters");
    // The operation already exists, so the step result is not read. A step that raises here would
    // leave before the caller puts the operation into `created`.
    for (const ParameterStep& step : plan.on_created) run_step(step, created_parameters, target.ui);
  }
  return operation;
}

}  // namespace

void add_operation(const OperationPlan& plan, const BuildTarget& target, const py::object& created) {
  const py::object operation = create_operation(plan, target);
  if (!operation.is_none()) created.attr("add")(operation);
}

py::object new_operation_collection() { return borvia::host_core().attr("ObjectCollection").attr("create")(); }

}  // namespace cam_core
