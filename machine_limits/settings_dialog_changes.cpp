// Input changes of the machine settings dialog: a warning for a height that
// is not positive or not finite, and tier rows added and removed.
#include <optional>
#include <string>

#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/numbers.hpp"
#include "settings_dialog.hpp"

namespace machine_limits {
namespace {

struct NewRowTexts {
  const char* min;
  const char* max;
  const char* peck;
};

// 0 to 999 mm with a 2 mm peck, in the document's unit.
NewRowTexts new_row_texts(bool inch) {
  if (inch) return {"0.0", "39.3701", "0.0787"};
  return {"0.0", "999.0", "2.0"};
}

// The warning OK would refuse the height with, shown while editing.
void warn_of_height(py::handle input, py::handle ui, const std::string& id) {
  const double centimetres = borvia::real_value(input.attr("value"));
  if (const std::optional<std::string> refusal = height_refusal(id, centimetres * 10))
    borvia::message_box(ui, *refusal, "Validation Error");
}

void add_row(py::handle inputs) {
  const py::object table = inputs.attr("itemById")("peckTable");
  if (table.is_none()) return;
  const long long n = peck_row_count();
  const NewRowTexts texts = new_row_texts(dialog_units(borvia::host_application()).inch);
  const py::object command_inputs = table.attr("parentCommand").attr("commandInputs");
  const std::string ids[] = {min_id(n), max_id(n), peck_id(n)};
  const char* values[] = {texts.min, texts.max, texts.peck};
  for (int column = 0; column < 3; ++column) {
    const py::object input = command_inputs.attr("addStringValueInput")(ids[column], "", values[column]);
    table.attr("addCommandInput")(input, n + 1, column);
  }
  set_peck_row_count(n + 1);
}

void remove_row(py::handle inputs, py::handle ui) {
  const py::object table = inputs.attr("itemById")("peckTable");
  if (table.is_none()) return;
  const long long n = peck_row_count();
  if (n > 1) {
    table.attr("deleteRow")(n);
    // The row's ids may come back with Add Row, showing a new row's texts.
    for (const std::string& id : {min_id(n - 1), max_id(n - 1), peck_id(n - 1)}) forget_shown(id);
    set_peck_row_count(n - 1);
  } else {
    borvia::message_box(ui, "Must have at least 1 tier.", "Validation");
  }
}

void follow_change(py::handle inputs, py::handle changed_input, py::handle ui) {
  const py::object id = changed_input.attr("id");
  if (id.equal(py::str("clearanceHeight")) || id.equal(py::str("retractHeight")))
    warn_of_height(changed_input, ui, id.cast<std::string>());
  else if (id.equal(py::str("peckAddRowBtn")))
    add_row(inputs);
  else if (id.equal(py::str("peckRemoveRowBtn")))
    remove_row(inputs, ui);
}

}  // namespace

void register_dialog_changes(py::module_& m) {
  m.def(
      "handle_input_changed",
      [](py::object inputs, py::object changed_input, py::object ui) {
        // A change that cannot be followed leaves the dialog as it is, with
        // what was done before the failure; OK validates everything again.
        borvia::ignore_failure([&] { follow_change(inputs, changed_input, ui); });
      },
      py::arg("inputs"), py::arg("changed_input"), py::arg("ui"));
}

}  // namespace machine_limits
