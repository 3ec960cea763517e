/*
 * Builds the steps and leaves all host access to the writer. The public functions layer on one
 * another: each starts from a plain step and changes only how a missing parameter or a rejected
 * write is treated. Every step therefore begins with the field defaults, under which a missing
 * parameter fails the build.
 */
#include "operation_plan.hpp"

#include <utility>

namespace cam_core {
namespace {

ParameterStep step_of(ParameterStep::Kind kind, const char* name, std::string expression) {
  ParameterStep step;
  step.kind = kind;
  step.name = name;
  step.expression = std::move(expression);
  return step;
}

}  // namespace

ParameterStep set_expression(const char* name, std::string expression) {
  return step_of(ParameterStep::Kind::expression, name, std::move(expression));
}

ParameterStep set_faces(const char* name, py::list faces) {
  ParameterStep step = step_of(ParameterStep::Kind::faces, name, "");
  step.faces = std::move(faces);
  return step;
}

ParameterStep set_expression_if_present(const char* name, std::string expression) {
  ParameterStep step = set_expression(name, std::move(expression));
  step.if_missing = ParameterStep::IfMissing::skip;
  return step;
}

ParameterStep set_expression_quietly(const char* name, std::string expression) {
  // Starts from the skipping form, so a missing parameter and a rejected value are both passed
  // over.
  ParameterStep step = set_expression_if_present(name, std::move(expression));
  step.errors_dropped = true;
  return step;
}

ParameterStep set_expression_or_stop(const char* name, std::string expression, std::string message) {
  ParameterStep step = set_expression(name, std::move(expression));
  step.if_missing = ParameterStep::IfMissing::stop;
  step.stop_message = std::move(message);
  return step;
}

// Carries a message like the stopping write, but no value: the parameter is looked up and left
// untouched.
ParameterStep require_or_stop(const char* name, std::string message) {
  ParameterStep step = step_of(ParameterStep::Kind::lookup, name, "");
  step.if_missing = ParameterStep::IfMissing::stop;
  step.stop_message = std::move(message);
  return step;
}

ParameterStep let_host_process_events() { return step_of(ParameterStep::Kind::host_events, "", ""); }

}  // namespace cam_core
