// iso_threads: the metric thread table, ISO_THREAD_RANGES.
#include <pybind11/pybind11.h>

#include "borvia/module_init.hpp"

#include "iso_rows.hpp"
#include "thread_table.hpp"

BORVIA_MODULE(iso_threads, module) {
  module.attr("ISO_THREAD_RANGES") = borvia::threads::thread_table(borvia::threads::iso_thread_rows());
}
