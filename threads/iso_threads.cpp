// iso_threads: the metric thread table, ISO_THREAD_RANGES.
#include <pybind11/pybind11.h>

#include "iso_rows.hpp"
#include "thread_table.hpp"

PYBIND11_MODULE(iso_threads, module) {
  module.attr("ISO_THREAD_RANGES") = borvia::threads::thread_table(borvia::threads::iso_thread_rows());
}
