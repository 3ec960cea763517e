#include "borvia/json_store.hpp"

#include "borvia/console.hpp"
#include "borvia/files.hpp"
#include "borvia/guard.hpp"
#include "borvia/paths.hpp"

namespace borvia {
namespace {

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

bool path_test(const char* test, py::handle path) {
  return py::bool_(py::module_::import("os").attr("path").attr(test)(path));
}

// The file a save replaces: for a link to a regular file, or to nothing yet,
// the linked file, so that the link stays and what it points at gets the
// new content; otherwise the path itself (a link to a device or a folder is
// replaced, never what it points at).
py::object saved_file(py::handle path) {
  if (!path_test("islink", path)) return py::reinterpret_borrow<py::object>(path);
  const py::object linked = py::module_::import("os").attr("path").attr("realpath")(path);
  if (!path_test("exists", linked) || path_test("isfile", linked)) return linked;
  return py::reinterpret_borrow<py::object>(path);
}

}  // namespace

JsonFile read_json_file(py::handle path) {
  // A link to a file that is not there is no missing store: the user's
  // file is elsewhere and cannot be read.
  if (!path_test("lexists", path)) return {JsonFileState::missing, py::none(), {}};
  const py::module_ json = py::module_::import("json");
  return handle_errors(
      [&]() -> JsonFile {
        const std::string contents = read_whole_file(native_path(path));
        py::object text = py::bytes(contents).attr("decode")("utf-8");
        // Editors on Windows begin a UTF-8 file with a byte-order mark, which
        // the JSON reader refuses. Decoded first, so that a decoding error
        // still counts its bytes from the start of the file.
        if (contents.rfind(BYTE_ORDER_MARK, 0) == 0) text = text.attr("removeprefix")("\ufeff");
        return {JsonFileState::parsed, json.attr("loads")(text), {}};
      },
      [&](const py::error_already_set& error) -> JsonFile {
        if (error.matches(json.attr("JSONDecodeError")))
          return {JsonFileState::corrupted, py::none(), error_text(error)};
        return {JsonFileState::unreadable, py::none(), error_text(error)};
      });
}

void save_json_object_file(py::handle path, const std::string& text) {
  const py::object file = saved_file(path);
  // A file the save may not replace is not kept aside either.
  refuse_read_only_file(native_path(file));
  if (path_test("isfile", file)) {
    const JsonFile existing = read_json_file(file);
    if (existing.state != JsonFileState::parsed || !PyDict_Check(existing.value.ptr()))
      keep_unreadable_file(native_path(file));
  }
  replace_file(native_path(file), text);
}

}  // namespace borvia
