/*
 * Looks up keys and row positions in Python hole records and thread rows and returns C++ values.
 * Diameters and pitch come out in centimetres, but the tap drill stays in millimetres, so callers
 * must not mix them. A missing key raises, while a thread row or tap drill of none gives an empty
 * result.
 */
#include "hole_reading.hpp"

#include "borvia/numbers.hpp"
#include "borvia/wall_radii.hpp"
#include "cutting_number.hpp"

namespace cam_core {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The number of "M<number>x" at the start of a designation, where <number>
// is digits with an optional point and further digits.
std::optional<std::string> metric_nominal_text(const std::string& designation) {
  if (designation.empty() || designation[0] != 'M') return std::nullopt;
  std::size_t at = 1;
  const std::size_t start = at;
  while (at < designation.size() && is_ascii_digit(designation[at])) ++at;
  if (at == start) return std::nullopt;
  // The point is taken only when a digit follows, so "M8.x1" stops at the point and is refused
  // below.
  if (at + 1 < designation.size() && designation[at] == '.' && is_ascii_digit(designation[at + 1])) {
    ++at;
    while (at < designation.size() && is_ascii_digit(designation[at])) ++at;
  }
  // The "x" is required: "M2.5x0.45" gives "2.5", but a bare "M8" gives nothing and its diameter
  // comes from the row.
  if (at >= designation.size() || designation[at] != 'x') return std::nullopt;
  return designation.substr(start, at - start);
}

}  // namespace

std::vector<py::object> hole_records(py::handle holes) {
  std::vector<py::object> records;
  if (holes.is_none()) return records;
  // The loop's handle is only borrowed; the stored object holds its own reference and outlives the
  // iteration.
  for (py::handle hole : holes) records.push_back(py::reinterpret_borrow<py::object>(hole));
  return records;
}

std::vector<py::object> wall_faces(py::handle hole) {
  std::vector<py::object> faces;
  for (py::handle face : hole["all_faces"]) faces.push_back(py::reinterpret_borrow<py::object>(face));
  return faces;
}

double face_diameter_cm(py::handle face) {
  // Read once per run: the recognition of this run kept what it read.
  if (const std::optional<double> radius = borvia::wall_radii::of(face)) return *radius * 2;
  return real_from(face.attr("geometry").attr("radius"), "the face radius") * 2;
}

std::optional<py::object> thread_data(py::handle hole) {
  py::object row = hole["thread_data"];
  if (!py::bool_(row)) return std::nullopt;
  return row;
}

std::optional<double> tap_drill_mm(py::handle row) {
  const py::object tap_drill = row[py::int_(2)];
  if (tap_drill.is_none()) return std::nullopt;
  return real_from(tap_drill, "the tap drill diameter");
}

// Rows hold millimetres: a pitch of 1.25 becomes 0.125.
double pitch_cm(py::handle row) { return real_from(row[py::int_(4)], "the thread pitch") / 10.0; }

double nominal_diameter_cm(const std::string& designation, py::handle row) {
  if (const std::optional<std::string> nominal = metric_nominal_text(designation)) {
    return borvia::parse_float(*nominal) / 10.0;
  }
  // Reached by designations that are not of the "M<number>x" form; a major diameter of 6.35
  // becomes 0.635.
  return real_from(row[py::int_(3)], "the major diameter") / 10.0;
}

std::string designation_of(py::handle hole) { return py::str(hole["thread_designation"]).cast<std::string>(); }

py::list face_list(const std::vector<py::object>& faces) {
  py::list list;
  for (const py::object& face : faces) list.append(face);
  return list;
}

}  // namespace cam_core
