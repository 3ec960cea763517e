# Turns the inch thread rows (CSV) into C++ initialisers of ThreadRow, so the
# data is kept in one readable file and checked while building.
#   cmake -DCSV=<rows.csv> -DOUT=<rows.inc> -P csv_to_rows.cmake
# Columns: designation,lower_mm,upper_mm,tap_drill_mm,major_mm,pitch_mm; an
# empty tap drill is a size without one.

cmake_minimum_required(VERSION 3.18)  # keeps empty fields (the missing tap drills) in lists

set(header "designation,lower_mm,upper_mm,tap_drill_mm,major_mm,pitch_mm")
# A float literal as the CSV writes it (5.0, 0.79375), so whole values stay floats.
set(number "^[0-9]+\\.[0-9]+$")

file(STRINGS "${CSV}" lines ENCODING UTF-8)
list(POP_FRONT lines first_line)
string(REGEX REPLACE "\r$" "" first_line "${first_line}")
if(NOT first_line STREQUAL header)
  message(FATAL_ERROR "${CSV}: the first line must be \"${header}\"")
endif()

set(rows "")
set(line_number 1)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(REGEX REPLACE "\r$" "" line "${line}")
  string(REPLACE "," ";" fields "${line}")
  list(LENGTH fields field_count)
  if(NOT field_count EQUAL 6)
    message(FATAL_ERROR "${CSV}:${line_number}: expected 6 fields, found ${field_count}")
  endif()
  list(GET fields 0 designation)
  if(NOT designation MATCHES "^[0-9./ ]+-[0-9.]+ [A-Z]+$")
    message(FATAL_ERROR "${CSV}:${line_number}: not an inch designation: \"${designation}\"")
  endif()
  set(values "")
  foreach(index 1 2 3 4 5)
    list(GET fields ${index} value)
    if(index EQUAL 3 AND value STREQUAL "")
      set(value "std::nullopt")
    elseif(NOT value MATCHES "${number}")
      message(FATAL_ERROR "${CSV}:${line_number}: not a number: \"${value}\"")
    endif()
    string(APPEND values ", ${value}")
  endforeach()
  string(APPEND rows "    {\"${designation}\"${values}},\n")
endforeach()

get_filename_component(csv_name "${CSV}" NAME)
file(WRITE "${OUT}" "// Generated from ${csv_name}; do not edit.\n${rows}")
