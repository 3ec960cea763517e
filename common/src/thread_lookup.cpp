#include "borvia/thread_lookup.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "borvia/thread_match.hpp"

namespace borvia {
namespace {

struct IndexedTable {
  py::object table;  // held, so that its identity cannot pass to another object
  std::vector<py::object> designations;
  std::vector<py::object> rows;
  ThreadWindowIndex index;
};

std::unique_ptr<IndexedTable> index_table(py::handle table) {
  std::vector<py::object> designations, rows;
  std::vector<ThreadWindow> windows;
  for (py::handle item : table.attr("items")()) {
    const py::tuple entry = py::reinterpret_borrow<py::tuple>(item);
    py::object row = entry[1];
    windows.push_back({row[py::int_(0)].cast<double>(), row[py::int_(1)].cast<double>()});
    designations.push_back(entry[0]);
    rows.push_back(std::move(row));
  }
  return std::unique_ptr<IndexedTable>(new IndexedTable{py::reinterpret_borrow<py::object>(table),
                                                        std::move(designations), std::move(rows),
                                                        ThreadWindowIndex(std::move(windows))});
}

const IndexedTable& indexed(py::handle table) {
  // Never released: the tables live as long as the interpreter, and objects
  // held in a static would be released after it has gone.
  static auto* tables = new std::vector<std::unique_ptr<IndexedTable>>();
  for (const auto& known : *tables) {
    if (known->table.is(table)) return *known;
  }
  tables->push_back(index_table(table));
  return *tables->back();
}

}  // namespace

std::optional<ThreadMatch> match_thread(py::handle table, double diameter_mm) {
  const IndexedTable& known = indexed(table);
  const std::optional<std::size_t> position = known.index.first_match(diameter_mm);
  if (!position) return std::nullopt;
  return ThreadMatch{known.designations[*position], known.rows[*position]};
}

}  // namespace borvia
