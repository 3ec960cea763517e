// The rows of the Unified inch thread table, carried as data.
#pragma once

#include <vector>

#include "thread_table.hpp"

namespace borvia::threads {

std::vector<ThreadRow> un_thread_rows();

}  // namespace borvia::threads
