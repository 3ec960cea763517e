// The add-in's two entry points: register the four commands, their one
// command-created handler and the panel, and remove them again. The host
// owns definitions, panels and controls; they are found again by id.
#include <pybind11/pybind11.h>

#include <vector>

#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "constants.hpp"
#include "module_state.hpp"
#include "registration.hpp"

namespace cam_core {
namespace {

constexpr char CAM_WORKSPACE_ID[] = "CAMEnvironment";
constexpr char MILLING_TAB_ID[] = "CAMMillingTab";

constexpr char START_FAILED[] = "Failed to run Add-In:\n{}";
constexpr char STOP_FAILED[] = "Failed to stop Add-In:\n{}";
constexpr char MATERIALS_MISSING_TEXT[] =
    "BORVIA Load Error: Could not load 'materials'.\n"
    "Please ensure it is in the same folder as the Add-In.";
constexpr char MATERIALS_MISSING_TITLE[] = "Load Error";
constexpr char STARTUP_ERROR_TITLE[] = "Start-up Error";
constexpr char NO_WORKSPACE_TEXT[] = "Could not find 'CAMEnvironment' workspace.";
constexpr char NO_PANELS_TEXT[] = "Could not find target 'toolbarPanels'.";

void delete_if_found(const py::object& collection, const char* id) {
  const py::object item = collection.attr("itemById")(id);
  if (!item.is_none()) item.attr("deleteMe")();
}

// A definition the host kept despite deleteMe is used as it is.
std::vector<py::object> create_definitions(const py::object& definitions) {
  const py::object join = py::module_::import("os.path").attr("join");
  std::vector<py::object> created;
  for (const CommandSpec& command : COMMANDS) {
    py::object definition = definitions.attr("itemById")(command.id);
    if (definition.is_none()) {
      const py::object icon_folder = join(module_value("RESOURCES_DIR"), command.id);
      definition = definitions.attr("addButtonDefinition")(command.id, command.name, command.tooltip, icon_folder);
    }
    created.push_back(definition);
  }
  return created;
}

void connect_command_handler(const std::vector<py::object>& definitions) {
  const py::object handler = py::module_::import("hole_commands").attr("CommandCreatedEventHandler")();
  for (const py::object& definition : definitions) definition.attr("commandCreated").attr("add")(handler);
  module_value("_handlers").attr("append")(handler);
}

// Existing controls are kept and only made visible again.
void place_controls(const py::object& panel, const std::vector<py::object>& definitions) {
  const py::object controls = panel.attr("controls");
  for (size_t index = 0; index < definitions.size(); ++index) {
    py::object control = controls.attr("itemById")(COMMANDS[index].id);
    if (control.is_none()) control = controls.attr("addCommand")(definitions[index]);
    if (!control.is_none()) control.attr("isVisible") = true;
  }
}

void place_panel(const py::object& ui, const std::vector<py::object>& definitions) {
  const py::object workspace = ui.attr("workspaces").attr("itemById")(CAM_WORKSPACE_ID);
  if (workspace.is_none()) {
    borvia::message_box(ui, NO_WORKSPACE_TEXT, STARTUP_ERROR_TITLE);
    return;
  }
  const py::object tab = workspace.attr("toolbarTabs").attr("itemById")(MILLING_TAB_ID);
  const py::object panels = tab.is_none() ? workspace.attr("toolbarPanels") : tab.attr("toolbarPanels");
  if (panels.is_none()) {
    borvia::message_box(ui, NO_PANELS_TEXT, STARTUP_ERROR_TITLE);
    return;
  }
  py::object panel = panels.attr("itemById")(PANEL_ID);
  if (panel.is_none()) panel = panels.attr("add")(PANEL_ID, ADDIN_NAME);
  if (panel.is_none()) return;
  place_controls(panel, definitions);
}

// The catch-all's box needs the user interface, which is none until the
// first step has obtained it.
void start_addin(const py::object& /*context*/) {
  py::object ui = py::none();
  borvia::guarded(START_FAILED, borvia::UserInterface::held_in(&ui), [&] {
    ui = borvia::host_user_interface();
    if (module_value("materials").is_none()) {
      borvia::message_box(ui, MATERIALS_MISSING_TEXT, MATERIALS_MISSING_TITLE);
      return;
    }
    const py::object definitions = ui.attr("commandDefinitions");
    for (const CommandSpec& command : COMMANDS) delete_if_found(definitions, command.id);
    const std::vector<py::object> created = create_definitions(definitions);
    connect_command_handler(created);
    place_panel(ui, created);
  });
}

void remove_panels(const py::object& ui) {
  const py::object workspace = ui.attr("workspaces").attr("itemById")(CAM_WORKSPACE_ID);
  if (workspace.is_none()) return;
  const py::object tab = workspace.attr("toolbarTabs").attr("itemById")(MILLING_TAB_ID);
  if (!tab.is_none()) {
    const py::object tab_panels = tab.attr("toolbarPanels");
    if (!tab_panels.is_none()) delete_if_found(tab_panels, PANEL_ID);
  }
  const py::object workspace_panels = workspace.attr("toolbarPanels");
  if (!workspace_panels.is_none()) delete_if_found(workspace_panels, PANEL_ID);
}

// The panel is removed from both places start may have put it.
void stop_addin(const py::object& /*context*/) {
  py::object ui = py::none();
  borvia::guarded(STOP_FAILED, borvia::UserInterface::held_in(&ui), [&] {
    ui = borvia::host_user_interface();
    const py::object kept = module_value("_handlers");
    this_module().attr("_handlers") = py::list();
    // The import-time copy of the module's globals may still hold the
    // list the load set: emptied, it keeps no handler alive there.
    if (is_import_handlers(kept)) kept.attr("clear")();
    const py::object definitions = ui.attr("commandDefinitions");
    for (const CommandSpec& command : COMMANDS) delete_if_found(definitions, command.id);
    remove_panels(ui);
  });
}

}  // namespace

void register_lifecycle(py::module_& m) {
  m.def("start_addin", &start_addin, py::arg("context"));
  m.def("stop_addin", &stop_addin, py::arg("context"));
}

}  // namespace cam_core
