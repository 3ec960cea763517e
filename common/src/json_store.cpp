/*
 * Reads JSON files into a state plus a value, and saves text over them without losing content that
 * could not be understood. Reading reports problems as states, so a caller can tell an absent file
 * from a damaged one; saving uses the same reader to decide whether the old file must be kept
 * first.
 */
#include "borvia/json_store.hpp"

#include "borvia/console.hpp"
#include "borvia/files.hpp"
#include "borvia/guard.hpp"
#include "borvia/paths.hpp"

namespace borvia {
namespace {

bool path_test(const char* test, py::handle path) {
  return py::bool_(py::module_::import("os").attr("path").attr(test)(path));
}

}  // namespace

JsonFile read_json_file(py::handle path) {
  if (!path_test("exists", path)) return {JsonFileState::missing, py::none(), {}};
  const py::module_ json = py::module_::import("json");
  return handle_errors(
      [&]() -> JsonFile {
        const py::object text = py::bytes(read_whole_file(native_path(path))).attr("decode")("utf-8");
        return {JsonFileState::parsed, json.attr("loads")(text), {}};
      },
      [&](const py::error_already_set& error) -> JsonFile {
        // Only malformed JSON counts as corrupted. Bytes that are not UTF-8 raise
        // UnicodeDecodeError, which does not match, so they come back as unreadable with the
        // error's text.
        if (error.matches(json.attr("JSONDecodeError"))) return {JsonFileState::corrupted, py::none(), {}};
        return {JsonFileState::unreadable, py::none(), error_text(error)};
      });
}

void save_json_object_file(py::handle path, const std::string& text) {
  // A file the save may not replace is not kept aside either.
  refuse_read_only_file(native_path(path));
  if (path_test("isfile", path)) {
    const JsonFile existing = read_json_file(path);
    // Valid JSON is not enough: a file holding [1, 2] parses but is no dict, so it is kept aside
    // too. This must happen before replace_file.
    if (existing.state != JsonFileState::parsed || !PyDict_Check(existing.value.ptr()))
      keep_unreadable_file(native_path(path));
  }
  replace_file(native_path(path), text);
}

}  // namespace borvia
