#include "library_folder_walk.hpp"

namespace cam_core {
namespace {

constexpr char LIBRARY_PATTERN[] = "*.json";

struct Walk {
  py::module_ os = py::module_::import("os");
  py::module_ os_path = py::module_::import("os.path");
  py::module_ glob = py::module_::import("glob");
  py::set own;       // folders reached without passing a link
  py::set searched;  // folders whose files are listed
  py::dict libraries;
};

bool is_oserror(const py::error_already_set& error) { return error.matches(PyExc_OSError); }

// What a folder is, whichever path leads to it; none when it cannot be had.
py::object identity(const Walk& walk, const py::handle path) {
  try {
    const py::object status = walk.os.attr("stat")(path);
    return py::make_tuple(status.attr("st_dev"), status.attr("st_ino"));
  } catch (py::error_already_set& error) {
    if (!is_oserror(error)) throw;
    return py::none();
  }
}

bool is_link(const py::handle entry) {
  if (py::bool_(entry.attr("is_symlink")())) return true;
  // A Windows junction leads elsewhere as a link does.
  return py::hasattr(entry, "is_junction") && py::bool_(entry.attr("is_junction")());
}

// The subfolders of `folder` that the pattern search enters, in listing
// order: links to folders included, names beginning with a dot not. A
// listing that fails ends with the entries read before it, as in that
// search.
py::list subfolders(const Walk& walk, const py::handle folder) {
  py::list found;
  try {
    for (const py::handle entry : walk.os.attr("scandir")(folder)) {
      if (py::bool_(entry.attr("name").attr("startswith")("."))) continue;
      try {
        if (py::bool_(entry.attr("is_dir")())) found.append(entry);
      } catch (py::error_already_set& error) {
        if (!is_oserror(error)) throw;
      }
    }
  } catch (py::error_already_set& error) {
    if (!is_oserror(error)) throw;
  }
  return found;
}

void collect_own_folders(Walk& walk, const py::handle folder) {
  for (const py::handle entry : subfolders(walk, folder)) {
    if (is_link(entry)) continue;
    const py::object id = identity(walk, entry.attr("path"));
    if (id.is_none() || walk.own.contains(id)) continue;
    walk.own.add(id);
    collect_own_folders(walk, entry.attr("path"));
  }
}

void search(Walk& walk, const py::handle folder, const py::str& prefix) {
  // Escaped, so that "[", "*" or "?" in a user's folder name count as
  // themselves.
  const py::object pattern = walk.os_path.attr("join")(walk.glob.attr("escape")(folder), LIBRARY_PATTERN);
  for (const py::handle found : walk.glob.attr("glob")(pattern)) {
    // The pattern also matches folders named like a library.
    if (!py::bool_(walk.os_path.attr("isfile")(found))) continue;
    const py::str relative = py::str("{}{}").format(prefix, walk.os_path.attr("basename")(found));
    walk.libraries[relative] = relative;
  }
  for (const py::handle entry : subfolders(walk, folder)) {
    const py::object id = identity(walk, entry.attr("path"));
    if (id.is_none() || walk.searched.contains(id)) continue;
    if (is_link(entry) && walk.own.contains(id)) continue;
    walk.searched.add(id);
    search(walk, entry.attr("path"), py::str("{}{}/").format(prefix, entry.attr("name")));
  }
}

}  // namespace

py::dict list_json_files(const py::object& folder) {
  Walk walk;
  const py::object root = identity(walk, folder);
  if (!root.is_none()) {
    walk.own.add(root);
    walk.searched.add(root);
  }
  collect_own_folders(walk, folder);
  search(walk, folder, py::str(""));
  return walk.libraries;
}

}  // namespace cam_core
