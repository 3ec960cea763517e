// The walk of the host's local library folder that lists its libraries.
#pragma once

#include <pybind11/pybind11.h>

namespace cam_core {

namespace py = pybind11;

// Every "*.json" file below `folder`, by its path relative to it with "/"
// between the names, in the order of the interpreter's recursive pattern
// search: a folder's own files, then each subfolder's in listing order.
// Names that begin with a dot are passed over, as that search does; only
// the name is a pattern, never the folder's own path. Each folder is
// searched once: a link back into a folder already searched (a loop) is
// not followed, and a folder inside `folder` is listed under its own path,
// never through a link to it; a link to a folder found no other way is
// followed. A folder that cannot be listed holds nothing.
py::dict list_json_files(const py::object& folder);

}  // namespace cam_core
