#include "dispatch.hpp"

#include "main_dialog.hpp"
#include "shared_state.hpp"

#include <borvia/guard.hpp>
#include <borvia/host.hpp>

#include <utility>

namespace hole_commands {
namespace {

constexpr const char* kCreatedFailed = "Command Created Failed:\n{}";
constexpr const char* kInputChangedFailed = "Input Changed Failed:\n{}";
constexpr const char* kExecuteFailed = "Command Execution Failed:\n{}";

py::object command_id_of(py::handle command) { return command.attr("parentCommandDefinition").attr("id"); }

// `constant` names one of cam_core's command ids.
bool is_command(py::handle command_id, const char* constant) {
  return command_id.equal(cam_core_value(constant));
}

// Calls `function` of the dialog module bound under `module_name` when that
// module is present; a missing dialog module makes its command do nothing.
template <typename... Args>
void forward_to_dialog_module(const char* module_name, const char* function, Args&&... args) {
  py::object dialog_module = bound(module_name);
  if (!dialog_module.is_none()) dialog_module.attr(function)(std::forward<Args>(args)...);
}

// Shown in place of the dialog of a module that could not be imported.
void add_missing_module_box(py::handle inputs, const char* text) {
  inputs.attr("addTextBoxCommandInput")("error", "", text, 2, true);
}

void build_searcher_dialog(py::handle command, py::handle inputs, py::handle app) {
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

void build_material_dialog(py::handle command, py::handle inputs, py::handle app) {
  inputs.attr("addImageCommandInput")("materialLogoImage", "", resource_file("IconMat.png"));
  add_kept_handler(command.attr("inputChanged"), "InputChangedHandler");
  command.attr("okButtonText") = "Save and Close";
  py::object editor = bound("manage_materials");
  if (editor.is_none())
    add_missing_module_box(inputs, "Error: mat_editor not found.");
  else
    editor.attr("create_ui")(inputs, app);
}

void build_settings_dialog(py::handle command, py::handle inputs, py::handle app) {
  add_kept_handler(command.attr("inputChanged"), "InputChangedHandler");
  command.attr("okButtonText") = "Save Settings";
  py::object settings = bound("machine_settings");
  if (settings.is_none())
    add_missing_module_box(inputs, "Error: machine_limits not found.");
  else
    settings.attr("create_ui")(inputs, app);
}

}  // namespace

void on_command_created(py::handle args) {
  // This catch-all fetches the user interface afresh, only when it has a
  // failure to report.
  const py::cpp_function fresh_ui([]() -> py::object { return borvia::host_application().attr("userInterface"); });
  borvia::guarded(kCreatedFailed, fresh_ui, [&] {
    py::object command = args.attr("command");
    py::object inputs = command.attr("commandInputs");
    py::object command_id = command_id_of(command);
    py::object app = borvia::host_application();
    py::object ui = app.attr("userInterface");

    add_kept_handler(command.attr("execute"), "CommandExecuteHandler");
    if (is_command(command_id, "COMMAND_ID_DRILL")) {
      add_kept_handler(command.attr("inputChanged"), "InputChangedHandler");
      build_main_dialog(command, inputs, app, ui);
    } else if (is_command(command_id, "COMMAND_ID_SEARCH")) {
      build_searcher_dialog(command, inputs, app);
    } else if (is_command(command_id, "COMMAND_ID_MATERIAL")) {
      build_material_dialog(command, inputs, app);
    } else if (is_command(command_id, "COMMAND_ID_SETTINGS")) {
      build_settings_dialog(command, inputs, app);
    }
  });
}

void on_input_changed(py::handle args) {
  // Outside the catch-all: without a host there is nobody to tell.
  py::object ui = borvia::host_application().attr("userInterface");
  borvia::guarded(kInputChangedFailed, ui, [&] {
    py::object event_args = borvia::host_core().attr("InputChangedEventArgs").attr("cast")(args);
    py::object changed_input = event_args.attr("input");
    py::object command = changed_input.attr("parentCommand");
    if (command.is_none()) return;
    py::object inputs = command.attr("commandInputs");
    py::object command_id = command_id_of(command);

    if (is_command(command_id, "COMMAND_ID_DRILL")) {
      follow_main_dialog_change(inputs, changed_input);
    } else if (is_command(command_id, "COMMAND_ID_MATERIAL")) {
      forward_to_dialog_module("manage_materials", "handle_input_changed", inputs, changed_input, ui);
    } else if (is_command(command_id, "COMMAND_ID_SETTINGS")) {
      forward_to_dialog_module("machine_settings", "handle_input_changed", inputs, changed_input, ui);
    }
  });
}

void on_command_execute(py::handle args) {
  py::object ui = borvia::host_application().attr("userInterface");
  borvia::guarded(kExecuteFailed, ui, [&] {
    py::object command = args.attr("command");
    py::object command_id = command_id_of(command);
    py::object inputs = command.attr("commandInputs");

    if (is_command(command_id, "COMMAND_ID_SEARCH")) return;  // the report is all it does
    if (is_command(command_id, "COMMAND_ID_DRILL")) return;   // the main command's run is not built yet
    if (is_command(command_id, "COMMAND_ID_MATERIAL")) {
      forward_to_dialog_module("manage_materials", "handle_execute", inputs, ui);
    } else if (is_command(command_id, "COMMAND_ID_SETTINGS")) {
      forward_to_dialog_module("machine_settings", "handle_execute", inputs, ui);
    }
  });
}

}  // namespace hole_commands
