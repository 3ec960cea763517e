// What the builders read of hole records and thread rows, as plain values.
// Each builder reads only the keys it needs, so a record that lacks the
// others (a survey's short record) still serves it.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

namespace cam_core {

namespace py = pybind11;

// Group keys hold diameters rounded to this many decimals (cm).
inline constexpr int GROUP_DIAMETER_DECIMALS = 6;

// The records of a hole list; none gives no records.
std::vector<py::object> hole_records(py::handle holes);

// The hole's wall faces from the top down.
std::vector<py::object> wall_faces(py::handle hole);

// Diameter (cm) of a cylindrical face.
double face_diameter_cm(py::handle face);

// The hole's thread_data: nothing when it is none or otherwise false.
std::optional<py::object> thread_data(py::handle hole);

// The row's standard tap drill (mm), or nothing for the few rows without.
// Each builder reads only the elements of a row it uses.
std::optional<double> tap_drill_mm(py::handle row);

// The row's pitch, in cm.
double pitch_cm(py::handle row);

// Nominal diameter (cm): the number after "M" of a metric designation
// ("M8x1.25": 0.8), else the row's major diameter.
double nominal_diameter_cm(const std::string& designation, py::handle row);

std::string designation_of(py::handle hole);

// A py::list of the faces, for a parameter's value.
py::list face_list(const std::vector<py::object>& faces);

}  // namespace cam_core
