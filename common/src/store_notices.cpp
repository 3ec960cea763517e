/*
 * Collects the store files that could not be used and tells the user about them in message boxes.
 * The notes live in a dict on the Python store object itself: note_unusable_store_file fills it,
 * StoreFileNotices empties it when built, and tell() shows the paths it has not told before.
 */
#include "borvia/store_notices.hpp"

#include "borvia/host.hpp"
#include "borvia/interpreter.hpp"

namespace borvia {
namespace {

constexpr const char* NOTES = "_unusable_store_files";
constexpr const char* UNUSABLE_FILE_TEXT =
    "Borvia could not use this file:\n{}\n{}\n\nUntil it is fixed or saved over, the defaults are used in its place.";
constexpr const char* UNUSABLE_FILE_TITLE = "File Not Used";

py::str reason(const JsonFile& file) {
  switch (file.state) {
    case JsonFileState::corrupted:
      return quoting("It is not valid JSON: {}.", file.error);
    case JsonFileState::unreadable:
      return quoting("It cannot be read: {}.", file.error);
    default:
      return py::str("It does not hold a JSON object.");
  }
}

}  // namespace

void note_unusable_store_file(py::handle store, py::handle path, const JsonFile& file) {
  py::object notes = py::getattr(store, NOTES, py::none());
  if (!PyDict_Check(notes.ptr())) {
    notes = py::dict();
    store.attr(NOTES) = notes;
  }
  // Noting a path again replaces its earlier reason.
  notes[path] = reason(file);
}

StoreFileNotices::StoreFileNotices(std::vector<py::object> stores) : stores_(std::move(stores)) {
  for (const py::object& store : stores_)
    if (!store.is_none()) store.attr(NOTES) = py::dict();
}

void StoreFileNotices::tell(const UserInterface& ui) {
  // Gathered in full before the first box opens, so no store's dict is being iterated while a box
  // is up.
  py::list untold;
  for (const py::object& store : stores_) {
    if (store.is_none()) continue;
    const py::object notes = py::getattr(store, NOTES, py::none());
    if (!PyDict_Check(notes.ptr())) continue;
    for (const py::handle path : notes)
      if (!told_.contains(path)) untold.append(py::make_tuple(path, notes[path]));
  }
  if (untold.empty()) return;
  const py::object target = ui.get();
  // Leaves before a path is marked as told, so a later call can still show it.
  if (target.is_none() || !truthy(target)) return;
  for (const py::handle note : untold) {
    const py::object path = note[py::int_(0)];
    // Marked before the box is shown, so a later tell() skips the path even if the box throws.
    told_.add(path);
    const py::object full_path = py::module_::import("os").attr("path").attr("abspath")(path);
    message_box(target, quoting(UNUSABLE_FILE_TEXT, full_path, note[py::int_(1)]), UNUSABLE_FILE_TITLE);
  }
}

}  // namespace borvia
