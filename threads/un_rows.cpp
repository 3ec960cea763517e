#include "un_rows.hpp"

#include <optional>

namespace borvia::threads {

std::vector<ThreadRow> un_thread_rows() {
  // Written from data/un_thread_ranges.csv when building.
  return {
#include "un_thread_rows.inc"
  };
}

}  // namespace borvia::threads
