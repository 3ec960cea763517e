// The thread table and CAM context that every hole analysis starts from.
#pragma once

#include <pybind11/pybind11.h>

namespace cam_core {

namespace py = pybind11;

// The thread table of the active document's length unit: un_threads'
// UN_THREAD_RANGES for exactly "in", iso_threads' ISO_THREAD_RANGES for any
// other unit. `app` none or false means the running application. The table
// module's own object is returned, never a copy.
py::object get_thread_db(const py::object& app);

// The first active setup of `cam_obj`, or none.
py::object find_active_setup(const py::object& cam_obj);

}  // namespace cam_core
