// The rows of the metric thread table, derived from the 6H internal thread.
#pragma once

#include <vector>

#include "thread_table.hpp"

namespace borvia::threads {

std::vector<ThreadRow> iso_thread_rows();

}  // namespace borvia::threads
