// Where the user preset file lives, settled once when the module loads.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace borvia::materials {

namespace py = pybind11;

// Sets APP_NAME, USER_MATERIALS_FILE_NAME, APP_DATA_DIR, VANTREL_DATA_FOLDER
// and USER_MATERIALS_PATH on `module`, creating the data folder when it is
// missing. When the folder cannot be set up the file goes directly into the
// home folder (HOME_DIR); the load itself never fails for that.
void set_up_data_folder(py::module_& module);

// The module's current USER_MATERIALS_PATH. Read at each call, so a caller
// that rebinds it is followed.
py::object user_materials_path(const py::module_& module);

}  // namespace borvia::materials
