# The oldest pybind11 that can build modules for a given interpreter: an
# older one builds modules that fail when the interpreter loads them.
function(borvia_pybind11_needed python_version result)
  if(python_version VERSION_GREATER_EQUAL 3.14)
    set(${result} 3.0 PARENT_SCOPE)
  elseif(python_version VERSION_GREATER_EQUAL 3.12)
    set(${result} 2.11 PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
  endif()
endfunction()

# Refuses to configure with a pybind11 too old for the interpreter.
function(borvia_require_pybind11_for python_version pybind11_version)
  borvia_pybind11_needed("${python_version}" needed)
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" python_major_minor "${python_version}")
  if(needed AND pybind11_version VERSION_LESS needed)
    message(FATAL_ERROR
      "Python ${python_major_minor} needs pybind11 ${needed} or later; found pybind11 ${pybind11_version}. "
      "Point pybind11_DIR at the CMake folder of a newer pybind11.")
  endif()
endfunction()

# Run as a script (cmake -DPYTHON_VERSION=... -DPYBIND11_VERSION=... -P
# this file): the same check, for trying a pair of versions.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  borvia_require_pybind11_for("${PYTHON_VERSION}" "${PYBIND11_VERSION}")
endif()
