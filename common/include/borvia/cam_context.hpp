// The CAM context of the active setup, which the main command's run and the
// hole searcher both start from. Each tells the user of a document that is
// not ready in its own way, so the complaint is handed back, not shown.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace borvia {

namespace py = pybind11;

struct CamContextAttempt {
  py::object ui;          // the application's user interface, read first
  py::object context;     // the seven-key dictionary, or none
  std::string complaint;  // why there is none ("Please activate a CAM Setup.")
};

// The first active setup among `cam`'s setups, in the host's order, or none.
py::object first_active_setup(py::handle cam);

// Builds the context of `app`'s active document. Nothing is caught: a
// failing host call (a work coordinate system that does not give four
// values) reaches the caller.
CamContextAttempt cam_context_of(py::handle app);

}  // namespace borvia
