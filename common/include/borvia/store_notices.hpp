// Store files the user edits by hand (the presets, the machine settings)
// that exist but cannot be used. Each load of a store notes such a file on
// the store's module; the dialog or run that loaded it tells the user once,
// however often it loaded it (the builders read the settings afresh at
// each use).
#pragma once

#include <pybind11/pybind11.h>

#include <vector>

#include "borvia/host.hpp"
#include "borvia/json_store.hpp"

namespace borvia {

namespace py = pybind11;

// Notes on `store`, the store's module, that the file at `path` could not
// be used: as `file` says (not JSON, unreadable), or, for a file that was
// read, because its value is of the wrong shape.
void note_unusable_store_file(py::handle store, py::handle path, const JsonFile& file);

// What one dialog opening or one run tells of the store files its loads
// could not use: each file once, in a box of its own, naming its full path.
class StoreFileNotices {
 public:
  // Forgets what loads before this opening or run noted on `stores`, the
  // store modules it loads from (none for one that is absent).
  explicit StoreFileNotices(std::vector<py::object> stores);

  // Tells through `ui` of each file noted since and not yet told; a `ui`
  // that is none tells nothing. The user interface is only asked for when
  // there is something to tell.
  void tell(const UserInterface& ui);

 private:
  std::vector<py::object> stores_;
  py::set told_;
};

}  // namespace borvia
