// material_editor: the "Manage Materials" dialog. Its load puts its own
// folder first on the module search path, so that materials is found beside
// it, and binds materials when it can be imported.
#include <pybind11/pybind11.h>

#include "borvia/imports.hpp"
#include "borvia/module_init.hpp"
#include "borvia/module_path.hpp"
#include "borvia/paths.hpp"
#include "registration.hpp"

namespace py = pybind11;

namespace {

// One twenty-five-point-fourth: millimetres to inches.
constexpr double MM_TO_INCH = 0.03937007874015748;

void put_own_folder_first_on_the_path(py::module_& m) {
  const py::module_ os = py::module_::import("os");
  const py::object file = os.attr("path").attr("abspath")(borvia::interpreter_path(borvia::loaded_module_file()));
  m.attr("_current_dir") = os.attr("path").attr("dirname")(file);
  const py::object search_path = py::module_::import("sys").attr("path");
  if (!search_path.contains(m.attr("_current_dir"))) search_path.attr("insert")(0, m.attr("_current_dir"));
}

}  // namespace

BORVIA_MODULE(material_editor, m) {
  m.doc() = "Material editor: the dialog that creates, overrides, resets and deletes material presets.";
  for (const char* package : {"adsk.core", "adsk.fusion", "adsk.cam"}) py::module_::import(package);
  put_own_folder_first_on_the_path(m);
  // Only a module that cannot be imported leaves the editor without presets;
  // a broken one fails this load.
  m.attr("materials_db") = borvia::import_optional("materials");
  m.attr("MATERIALS_AVAILABLE") = !m.attr("materials_db").is_none();
  m.attr("_material_manager_state") = py::dict();
  m.attr("_shown_fn_tiers") = py::none();
  m.attr("_MM_TO_INCH") = MM_TO_INCH;
  m.attr("_unfilled_preset") = py::none();

  material_editor::register_feed_tiers(m);
  material_editor::register_editor_state(m);
  material_editor::register_editor_form(m);
  material_editor::register_editor_actions(m);
}
