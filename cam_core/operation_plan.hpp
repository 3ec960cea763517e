// An operation as plain data: what the builders decide, before anything is
// created in the host. One writer (operation_writer.hpp) creates it.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace cam_core {

namespace py = pybind11;

// One step on the operation input's parameters, in write order.
struct ParameterStep {
  enum class Kind {
    expression,   // parameter.expression = text
    faces,        // parameter.value.value = faces
    lookup,       // only looked up: its absence stops the operation
    host_events,  // adsk.doEvents(), no parameter
  };
  enum class IfMissing {
    fail,  // the write fails, and with it the builder
    skip,  // nothing is written
    stop,  // the message is shown and the input dropped
  };

  Kind kind = Kind::expression;
  std::string name;
  std::string expression;
  py::list faces;
  IfMissing if_missing = IfMissing::fail;
  std::string stop_message;
  bool errors_dropped = false;  // a rejected write leaves the operation's own value
};

ParameterStep set_expression(const char* name, std::string expression);
ParameterStep set_faces(const char* name, py::list faces);
// Written only when the owner has the parameter.
ParameterStep set_expression_if_present(const char* name, std::string expression);
// Written only when the input has the parameter; a failed write is dropped.
ParameterStep set_expression_quietly(const char* name, std::string expression);
// When the input lacks the parameter, `message` is shown and the input dropped.
ParameterStep set_expression_or_stop(const char* name, std::string expression, std::string message);
ParameterStep require_or_stop(const char* name, std::string message);
ParameterStep let_host_process_events();

struct OperationPlan {
  std::string strategy;
  std::string display_name;
  py::object tool;
  std::vector<ParameterStep> steps;
  // After the steps, the input is dropped with this message instead of
  // being added (a thread that cannot be cut); empty: it is added.
  std::string refusal;
  // The preset section for the speeds and feeds; empty: none are written.
  std::string feeds_section;
  bool heights = true;
  // Written on the created operation, each only when it has the parameter.
  std::vector<ParameterStep> on_created;
  // Shown when the host creates no operation from the input; empty: nothing.
  std::string not_created_message;
};

}  // namespace cam_core
