/*
 * Lays the user's presets over a copy of the built-ins, so that a failing user file still leaves
 * the defaults usable.
 */
#include "merge.hpp"

#include "borvia/console.hpp"
#include "borvia/guard.hpp"

namespace borvia::materials {

py::object merged_presets(py::handle builtins, py::handle load_user_presets) {
  // Copied outside the guard: without built-ins there is nothing to fall back on.
  py::object merged = builtins.attr("copy")();
  handle_errors(
      [&] {
        const py::object user_presets = load_user_presets();
        if (py::bool_(user_presets)) merged.attr("update")(user_presets);
      },
      [](const py::error_already_set& error) {
        console_line("Error during merge process: " + error_text(error) + ". Using default DB only.");
      });
  return merged;
}

}  // namespace borvia::materials
