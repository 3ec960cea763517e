// materials: the built-in cutting-data presets and the user's preset file.
// The functions read the module-level names at each call, so a rebound
// USER_MATERIALS_PATH or _DEFAULT_MATERIAL_DB is followed.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "borvia/module_init.hpp"

#include "builtin_presets.hpp"
#include "data_folder.hpp"
#include "load.hpp"
#include "merge.hpp"
#include "save.hpp"

namespace py = pybind11;
using namespace borvia::materials;

BORVIA_MODULE(materials, module) {
  set_up_data_folder(module);

  module.def("load_user_material_db", [module]() { return load_user_presets(user_materials_path(module), module); });
  module.def("save_user_material_db", [module](py::object user_data_dict) {
    return save_user_presets(user_materials_path(module), user_data_dict);
  }, py::arg("user_data_dict"));
  module.def("get_merged_material_db", [module]() {
    return merged_presets(module.attr("_DEFAULT_MATERIAL_DB"), module.attr("load_user_material_db"));
  });

  module.attr("_DEFAULT_MATERIAL_DB") = builtin_presets();
}
