// The document's unit and the snapshot of the preset databases the dialog
// works from.
#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "editor.hpp"
#include "registration.hpp"

namespace material_editor {
namespace {

py::dict empty_state() {
  py::dict state;
  state["merged_db"] = py::dict();
  state["default_db_keys"] = py::set();
  state["user_db"] = py::dict();
  return state;
}

// The built-in presets' names; none when materials is not loaded or has no
// built-in table.
py::set builtin_names(py::handle materials) {
  if (materials.is_none() || !py::hasattr(materials, "_DEFAULT_MATERIAL_DB")) return py::set();
  return py::set(materials.attr("_DEFAULT_MATERIAL_DB"));
}

}  // namespace

py::object module_value(const char* name) { return py::module_::import("material_editor").attr(name); }

py::object document_unit() {
  // Without a document there is no unit to follow: the form is metric.
  return borvia::fallback_silently([] { return borvia::document_length_unit(borvia::host_application()); },
                                   [] { return py::object(py::str("mm")); });
}

bool in_inch_document() { return borvia::is_inch_unit(document_unit()); }

py::dict load_all_dbs() {
  // A state that cannot be loaded shows an empty form; the module keeps the
  // state it had.
  return borvia::fallback_silently(
      [] {
        const py::object materials = module_value("materials_db");
        py::set default_db_keys = builtin_names(materials);
        const py::object user_db = materials.attr("load_user_material_db")();
        const py::object merged_db = materials.attr("get_merged_material_db")();
        py::dict state;
        state["merged_db"] = merged_db;
        state["default_db_keys"] = default_db_keys;
        state["user_db"] = user_db;
        py::module_::import("material_editor").attr("_material_manager_state") = state;
        return state;
      },
      empty_state);
}

void register_editor_state(py::module_& m) {
  m.def("_get_du", &document_unit);
  m.def("load_all_dbs", &load_all_dbs);
}

}  // namespace material_editor
