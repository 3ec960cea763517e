#include "dispatch.hpp"

#include "main_dialog.hpp"
#include "main_run.hpp"
#include "shared_state.hpp"

#include <borvia/dialog_inputs.hpp>
#include <borvia/guard.hpp>
#include <borvia/host.hpp>

#include <utility>

namespace hole_commands {
namespace {

constexpr const char* kCreatedFailed = "Command Created Failed:\n{}";
constexpr const char* kInputChangedFailed = "Input Changed Failed:\n{}";
constexpr const char* kExecuteFailed = "Command Execution Failed:\n{}";

// Calls `function` of the dialog module bound under `module_name` when that
// module is present; a missing dialog module makes its command do nothing.
template <typename... Args>
void forward_to_dialog_module(const char* module_name, const char* function, Args&&... args) {
  py::object dialog_module = bound(module_name);
  if (!dialog_module.is_none()) dialog_module.attr(function)(std::forward<Args>(args)...);
}

// Shown in place of the dialog of a module that could not be imported.
void add_missing_module_box(py::handle inputs, const char* text) {
  borvia::add_read_only_text_box(inputs, "error", py::str(text), 2);
}

void build_searcher_dialog(py::handle command, py::handle inputs, py::handle app, py::handle) {
  py::object searcher = bound("hole_searcher");
  if (searcher.is_none()) {
    add_missing_module_box(inputs, "Error: locator_ui not found.");
    return;
  }
  inputs.attr("addImageCommandInput")("searcherLogoImage", "", resource_file("iconSearch.png"));
  searcher.attr("create_ui")(inputs, app);
  // The searcher only reports; there is nothing to cancel.
  command.attr("okButtonText") = "Close";
  command.attr("isCancelButtonDisplayed") = false;
}

void build_material_dialog(py::handle command, py::handle inputs, py::handle app, py::handle) {
  inputs.attr("addImageCommandInput")("materialLogoImage", "", resource_file("IconMat.png"));
  add_kept_handler(command.attr("inputChanged"), "InputChangedHandler");
  command.attr("okButtonText") = "Save and Close";
  py::object editor = bound("manage_materials");
  if (editor.is_none())
    add_missing_module_box(inputs, "Error: mat_editor not found.");
  else
    editor.attr("create_ui")(inputs, app);
}

void build_settings_dialog(py::handle command, py::handle inputs, py::handle app, py::handle) {
  add_kept_handler(command.attr("inputChanged"), "InputChangedHandler");
  command.attr("okButtonText") = "Save Settings";
  py::object settings = bound("machine_settings");
  if (settings.is_none())
    add_missing_module_box(inputs, "Error: machine_limits not found.");
  else
    settings.attr("create_ui")(inputs, app);
}

// The main dialog follows its own check boxes.
void build_main_command_dialog(py::handle command, py::handle inputs, py::handle app, py::handle ui) {
  add_kept_handler(command.attr("inputChanged"), "InputChangedHandler");
  build_main_dialog(command, inputs, app, ui);
}

void follow_main_command_change(py::handle inputs, py::handle changed_input, py::handle) {
  follow_main_dialog_change(inputs, changed_input);
}

void forward_material_change(py::handle inputs, py::handle changed_input, py::handle ui) {
  forward_to_dialog_module("manage_materials", "handle_input_changed", inputs, changed_input, ui);
}

void forward_settings_change(py::handle inputs, py::handle changed_input, py::handle ui) {
  forward_to_dialog_module("machine_settings", "handle_input_changed", inputs, changed_input, ui);
}

void run_main_command_on_ok(py::handle inputs, py::handle app, py::handle ui) { run_main_command(app, ui, inputs); }

void forward_material_execute(py::handle inputs, py::handle, py::handle ui) {
  forward_to_dialog_module("manage_materials", "handle_execute", inputs, ui);
}

void forward_settings_execute(py::handle inputs, py::handle, py::handle ui) {
  forward_to_dialog_module("machine_settings", "handle_execute", inputs, ui);
}

// What each command does on each of its events; an event a command has no
// entry for does nothing.
struct CommandRoute {
  const char* id_constant;  // the name of cam_core's constant holding the command id
  void (*build)(py::handle command, py::handle inputs, py::handle app, py::handle ui);
  void (*input_changed)(py::handle inputs, py::handle changed_input, py::handle ui);
  void (*execute)(py::handle inputs, py::handle app, py::handle ui);
};

// The searcher only reports, so OK does nothing.
constexpr CommandRoute kRoutes[] = {
    {"COMMAND_ID_DRILL", build_main_command_dialog, follow_main_command_change, run_main_command_on_ok},
    {"COMMAND_ID_SEARCH", build_searcher_dialog, nullptr, nullptr},
    {"COMMAND_ID_MATERIAL", build_material_dialog, forward_material_change, forward_material_execute},
    {"COMMAND_ID_SETTINGS", build_settings_dialog, forward_settings_change, forward_settings_execute},
};

// The route of the command whose definition `command` came from, or none
// for a command of another add-in. The ids are cam_core's, read at each use.
const CommandRoute* route_of(py::handle command) {
  const py::object command_id = command.attr("parentCommandDefinition").attr("id");
  for (const CommandRoute& route : kRoutes) {
    if (command_id.equal(cam_core_value(route.id_constant))) return &route;
  }
  return nullptr;
}

}  // namespace

void on_command_created(py::handle args) {
  // This catch-all fetches the user interface afresh, only when it has a
  // failure to report.
  borvia::guarded(kCreatedFailed, borvia::UserInterface::fetched_late(), [&] {
    py::object command = args.attr("command");
    py::object inputs = command.attr("commandInputs");
    const CommandRoute* route = route_of(command);
    py::object app = borvia::host_application();
    py::object ui = app.attr("userInterface");

    add_kept_handler(command.attr("execute"), "CommandExecuteHandler");
    if (route) route->build(command, inputs, app, ui);
  });
}

void on_input_changed(py::handle args) {
  // Outside the catch-all: without a host there is nobody to tell.
  py::object ui = borvia::host_user_interface();
  borvia::guarded(kInputChangedFailed, ui, [&] {
    py::object event_args = borvia::host_core().attr("InputChangedEventArgs").attr("cast")(args);
    py::object changed_input = event_args.attr("input");
    py::object command = changed_input.attr("parentCommand");
    if (command.is_none()) return;
    py::object inputs = command.attr("commandInputs");
    const CommandRoute* route = route_of(command);
    if (route && route->input_changed) route->input_changed(inputs, changed_input, ui);
  });
}

void on_command_execute(py::handle args) {
  py::object app = borvia::host_application();
  py::object ui = app.attr("userInterface");
  borvia::guarded(kExecuteFailed, ui, [&] {
    py::object command = args.attr("command");
    const CommandRoute* route = route_of(command);
    py::object inputs = command.attr("commandInputs");
    if (route && route->execute) route->execute(inputs, app, ui);
  });
}

}  // namespace hole_commands
