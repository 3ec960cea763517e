// Small services the main dialog, the run and the builders share: the local
// tool libraries, the setup folders operations go into, and the diameter
// text of operation names.
#include <pybind11/pybind11.h>

#include <string>

#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/numbers.hpp"
#include "libraries_and_folders.hpp"
#include "library_folder_walk.hpp"
#include "registration.hpp"

namespace cam_core {
namespace {

constexpr char NO_APPDATA_TEXT[] = "Error: Could not find APPDATA environment variable.";
constexpr char NO_LIBRARY_FOLDER_TEXT[] = "Error: Library path does not exist:\n";
constexpr char LISTING_FAILED[] = "Failed to search for tool libraries:\n";
constexpr char FOLDER_FAILED[] = "CRITICAL ERROR: Failed to create folder (as operation):\n";

// With no user interface the text is dropped, and the caller sees just the empty result.
void show_if_set(const py::object& ui, const std::string& text) {
  if (py::bool_(ui)) borvia::message_box(ui, text);
}

// Every JSON file below the host's local library folder, by its path
// relative to that folder with "/" between the names.
py::dict list_tool_libraries(const py::object& ui) {
  const py::module_ os = py::module_::import("os");
  const py::module_ os_path = py::module_::import("os.path");
  const py::object appdata = os.attr("environ").attr("get")("APPDATA");
  // An unset variable and an empty one are treated alike; an empty one would otherwise make the
  // joined path relative to the current folder.
  if (!py::bool_(appdata)) {
    show_if_set(ui, NO_APPDATA_TEXT);
    return py::dict();
  }
  const py::object library_folder = os_path.attr("join")(appdata, "Autodesk", "CAM360", "libraries", "Local");
  // Checked here because the walk itself returns an empty dict for a folder it cannot read, which
  // would look the same as a folder without libraries.
  if (!py::bool_(os_path.attr("exists")(library_folder))) {
    show_if_set(ui, NO_LIBRARY_FOLDER_TEXT + py::str(library_folder).cast<std::string>());
    return py::dict();
  }
  return list_json_files(library_folder);
}

py::dict get_local_tool_libraries(const py::object& ui) {
  // An exception during the search also ends in an empty dict, so callers can iterate the result
  // without a special case.
  return borvia::guarded(
      LISTING_FAILED, ui, [&] { return list_tool_libraries(ui); }, [] { return py::dict(); });
}

// The name a folder is given and found by.
std::string clean_folder_name(std::string name) {
  std::string cleaned;
  for (size_t at = 0; at < name.size(); ++at) {
    const char c = name[at];
    if (c == ':') {
      cleaned += '-';
    } else if (c == '(' || c == ')') {
      continue;
    } else if (name.compare(at, 2, "\u00B0") == 0) {
      // The degree sign is two bytes long; this step skips the second one, which would otherwise
      // be copied as a stray byte.
      ++at;
    } else {
      cleaned += c;
    }
  }
  return cleaned;
}

py::object folder_operations(const py::object& setup, const py::object& folder_name) {
  // Search and creation use the same cleaned name, so a later call finds the folder an earlier one
  // made. Names that differ only in removed characters, such as "A(1)" and "A1", share one folder.
  const py::str name(clean_folder_name(folder_name.cast<std::string>()));
  const py::object operations = setup.attr("operations");
  for (const py::handle item : operations) {
    const py::object strategy = item.attr("strategy");
    // An ordinary operation with the same name is passed over; only direct children of the setup
    // are looked at, not folders inside folders.
    if (!strategy.equal(py::str("folder"))) continue;
    const py::object item_name = item.attr("name");
    if (item_name.equal(name)) return item.attr("operations");
  }
  py::object folder_input = operations.attr("createInput")("folder");
  folder_input.attr("displayName") = name;
  const py::object folder = operations.attr("add")(folder_input);
  // If the host returns no folder, the caller gets the setup's own operations and can still add to
  // them.
  return py::bool_(folder) ? folder.attr("operations") : operations;
}

// Operations of a failed folder step land directly in the setup.
py::object get_folder_ops_list(const py::object& setup, const py::object& folder_name) {
  return borvia::guarded(
      borvia::FailureMessage::naming(FOLDER_FAILED, py::str(folder_name).cast<std::string>(), "\n\n"),
      borvia::UserInterface::fetched_late(), [&] { return folder_operations(setup, folder_name); },
      [&]() -> py::object { return setup.attr("operations"); });
}

}  // namespace

// Both branches go through millimetres: 0.68 cm is 6.8 mm, shown with two decimals, or divided by
// the millimetres per inch and shown with three.
std::string fmt_dia(double dia_cm) {
  if (borvia::is_inch_document(borvia::host_application())) {
    return borvia::fixed_text(dia_cm * 10.0 / borvia::MM_PER_INCH, 3) + "in";
  }
  return borvia::fixed_text(dia_cm * 10.0, 2) + "mm";
}

void register_libraries_and_folders(py::module_& m) {
  m.def("_fmt_dia", &fmt_dia, py::arg("dia_cm"));
  m.def("_get_local_tool_libraries", &get_local_tool_libraries, py::arg("ui"));
  m.def("_get_folder_ops_list", &get_folder_ops_list, py::arg("setup"), py::arg("folder_name"));
}

}  // namespace cam_core
