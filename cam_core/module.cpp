// cam_core's load: makes the deliverables' folder importable, fixes the
// resources folder, binds the modules the functions use, and sets the
// constants and the shared state in the order the other deliverables rely on.
#include <pybind11/pybind11.h>

#include <string>

#include "borvia/console.hpp"
#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/imports.hpp"
#include "borvia/module_init.hpp"
#include "borvia/module_path.hpp"
#include "borvia/paths.hpp"
#include "constants.hpp"
#include "module_state.hpp"
#include "registration.hpp"

namespace py = pybind11;

namespace {

constexpr char MATERIALS_MISSING_TEXT[] =
    "Fatal Error: Could not import 'materials'.\n"
    "Make sure the file is in the same folder as this Add-In.";
constexpr char MATERIALS_MISSING_TITLE[] = "BORVIA Load Error";

// The module file as the interpreter names it: a folder linked into the
// host's add-in folder keeps its linked path, which is the one on sys.path.
py::object own_file(const py::module_& os_path) {
  const py::object loaded = borvia::interpreter_path(borvia::loaded_module_file());
  return os_path.attr("abspath")(loaded);
}

// Any failure here is reported on the console and the load goes on: the
// deliverables may still be importable by other means.
void set_up_module_path(py::module_& m, const py::module_& sys, const py::module_& os_path) {
  borvia::handle_errors(
      [&] {
        m.attr("current_file_path") = own_file(os_path);
        m.attr("current_dir") = os_path.attr("dirname")(m.attr("current_file_path"));
        const py::object search_path = sys.attr("path");
        if (!search_path.contains(m.attr("current_dir"))) search_path.attr("append")(m.attr("current_dir"));
      },
      [](const py::error_already_set& error) {
        borvia::console_line("Error in cam_core sys.path: " + borvia::error_text(error));
      });
}

void set_resources_dir(py::module_& m, const py::module_& os_path) {
  // A path set-up that failed before current_dir was known has said so on
  // the console already; the folder is then worked out here.
  borvia::fallback_silently(
      [&] { m.attr("RESOURCES_DIR") = os_path.attr("join")(m.attr("current_dir"), "resources"); },
      [&] {
        m.attr("current_dir") = os_path.attr("dirname")(own_file(os_path));
        m.attr("RESOURCES_DIR") = os_path.attr("join")(m.attr("current_dir"), "resources");
      });
}

// The box is advisory: a host that cannot show it must not stop the load,
// since start_addin refuses to start without materials anyway.
void report_missing_materials() {
  borvia::ignore_failure([] {
    const py::object app = borvia::host_application();
    if (!py::bool_(app)) return;
    const py::object ui = app.attr("userInterface");
    if (!py::bool_(ui)) return;
    borvia::message_box(ui, MATERIALS_MISSING_TEXT, MATERIALS_MISSING_TITLE);
  });
}

void set_command_constants(py::module_& m) {
  m.attr("ADDIN_NAME") = cam_core::ADDIN_NAME;
  m.attr("PANEL_ID") = cam_core::PANEL_ID;
  m.attr("COMMAND_ID_DRILL") = cam_core::COMMAND_ID_DRILL;
  m.attr("COMMAND_NAME_DRILL") = cam_core::COMMAND_NAME_DRILL;
  m.attr("COMMAND_DESC_DRILL") = cam_core::COMMAND_DESC_DRILL;
  m.attr("COMMAND_ID_SEARCH") = cam_core::COMMAND_ID_SEARCH;
  m.attr("COMMAND_NAME_SEARCH") = cam_core::COMMAND_NAME_SEARCH;
  m.attr("COMMAND_DESC_SEARCH") = cam_core::COMMAND_DESC_SEARCH;
  m.attr("COMMAND_ID_MATERIAL") = cam_core::COMMAND_ID_MATERIAL;
  m.attr("COMMAND_NAME_MATERIAL") = cam_core::COMMAND_NAME_MATERIAL;
  m.attr("COMMAND_DESC_MATERIAL") = cam_core::COMMAND_DESC_MATERIAL;
  m.attr("COMMAND_ID_SETTINGS") = cam_core::COMMAND_ID_SETTINGS;
  m.attr("COMMAND_NAME_SETTINGS") = cam_core::COMMAND_NAME_SETTINGS;
  m.attr("COMMAND_DESC_SETTINGS") = cam_core::COMMAND_DESC_SETTINGS;
}

void set_bore_constants(py::module_& m) {
  m.attr("BORE_MIN_DIA_MM") = cam_core::BORE_MIN_DIA_MM;
  m.attr("ROUGH_TOOL_RATIO") = cam_core::ROUGH_TOOL_RATIO;
  m.attr("FINISH_TOOL_RATIO") = cam_core::FINISH_TOOL_RATIO;
  m.attr("STEPOVER_CEILING") = cam_core::STEPOVER_CEILING;
}

}  // namespace

BORVIA_MODULE(cam_core, m) {
  cam_core::remember_module(m);

  for (const char* package : {"adsk.core", "adsk.fusion", "adsk.cam"}) py::module_::import(package);
  const py::module_ sys = py::module_::import("sys");
  const py::module_ os_path = py::module_::import("os.path");

  set_up_module_path(m, sys, os_path);
  set_resources_dir(m, os_path);

  const py::object materials = borvia::import_optional("materials");
  if (materials.is_none()) report_missing_materials();
  m.attr("materials") = materials;

  // cam_core never calls axis_split; a broken one must still stop the load.
  m.attr("axis_split") = borvia::import_optional("axis_split");

  set_command_constants(m);

  m.attr("iso_threads") = py::module_::import("iso_threads");

  cam_core::register_context(m);
  cam_core::register_recognition(m);
  cam_core::register_libraries_and_folders(m);
  cam_core::register_tool_choice(m);
  cam_core::register_feeds_and_heights(m);
  cam_core::register_drilling_builders(m);
  cam_core::register_thread_builders(m);
  cam_core::register_bore_builder(m);
  cam_core::register_chamfer_builder(m);
  cam_core::register_lifecycle(m);
  set_bore_constants(m);

  m.attr("_commandInputs") = py::dict();
  m.attr("_handlers") = py::list();
  cam_core::remember_import_handlers(m.attr("_handlers"));
  m.attr("_tool_lib_paths") = py::dict();
}
