// un_threads: the Unified inch thread table, UN_THREAD_RANGES.
#include <pybind11/pybind11.h>

#include "borvia/module_init.hpp"

#include "thread_table.hpp"
#include "un_rows.hpp"

BORVIA_MODULE(un_threads, module) {
  module.attr("UN_THREAD_RANGES") = borvia::threads::thread_table(borvia::threads::un_thread_rows());
}
