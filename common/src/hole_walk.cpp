#include "borvia/hole_walk.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "borvia/guard.hpp"
#include "borvia/hole_grouping.hpp"
#include "borvia/host.hpp"
#include "borvia/interpreter.hpp"
#include "borvia/numbers.hpp"
#include "borvia/thread_lookup.hpp"
#include "borvia/wall_radii.hpp"

namespace borvia {
namespace {

constexpr char ANALYSIS_FAILED_TEXT[] = "Hole Analysis Failed:\n{}";
constexpr char SIMPLE_HOLE_TEXT[] = "Simple Hole";
constexpr char COUNTERBORE_TEXT[] = "Counterbore";
constexpr char THREAD_MATCH_OPEN_TEXT[] = " (Thread Match: ";
constexpr char THREAD_MATCH_CLOSE_TEXT[] = ")";

// A wall counts as along the setup's z axis from this |cos| of the angle on.
constexpr double AXIS_ALIGNMENT_MIN = 0.9999;
// A neighbour of the top face looks up when its normal is within 60 degrees
// of the setup's z axis.
constexpr double UPWARD_NORMAL_MIN = 0.5;
// Centre keys and diameters, cm.
constexpr int KEY_DECIMALS = 6;
constexpr int DIAMETER_DECIMALS = 6;

// The host's classes and enumeration values, fetched once per analysis.
struct HostTypes {
  py::object body;
  py::object occurrence;
  py::object cylinder_surface;
  py::object plane_surface;
  py::object circle_curve;
  py::object cylinder_cast;
  py::object circle_cast;
};

HostTypes host_types() {
  const py::module_ core = host_core();
  const py::module_ fusion = host_fusion();
  return {fusion.attr("BRepBody"),
          fusion.attr("Occurrence"),
          core.attr("SurfaceTypes").attr("CylinderSurfaceType"),
          core.attr("SurfaceTypes").attr("PlaneSurfaceType"),
          core.attr("Curve3DTypes").attr("Circle3DCurveType"),
          core.attr("Cylinder").attr("cast"),
          core.attr("Circle3D").attr("cast")};
}

// A wall face that may belong to a hole, with what the later steps read of
// it kept from the first reading. Its edges are read up to the first circle;
// the rest only when the top-face test needs them.
struct Candidate {
  py::object face;
  py::object cylinder;
  py::object first_circle_edge;
  std::size_t first_circle_position;  // among the face's edges
  py::object top_center;              // centre of the first circle, model coordinates
};

double as_double(py::handle value) { return value.cast<double>(); }

py::object second_of(py::handle pair) { return pair[py::int_(1)]; }

struct Coordinates {
  double x, y, z;
};

// A point's or a vector's three coordinates in one host call.
Coordinates coordinates_of(py::handle point) {
  const std::vector<py::object> values = unpack(point.attr("asArray")(), 3);
  return {as_double(values[0]), as_double(values[1]), as_double(values[2])};
}

void append_bodies_of(py::handle occurrence, py::list& bodies) {
  for (py::handle body : occurrence.attr("bRepBodies")) bodies.append(body);
}

// Bodies taken themselves, occurrences by their bodies, in model order.
py::list gather_bodies(py::handle models, const HostTypes& types, bool tolerate_unreadable_occurrences) {
  py::list bodies;
  for (py::handle model : models) {
    if (py::isinstance(model, types.body)) {
      bodies.append(model);
    } else if (py::isinstance(model, types.occurrence)) {
      if (!tolerate_unreadable_occurrences) {
        append_bodies_of(model, bodies);
        continue;
      }
      // A survey reports what it can read: the bodies listed so far stay,
      // and the next model follows.
      ignore_failure([&] { append_bodies_of(model, bodies); });
    }
  }
  return bodies;
}

bool along_setup_axis(py::handle cylinder, py::handle setup_z_axis) {
  const double alignment = as_double(cylinder.attr("axis").attr("dotProduct")(setup_z_axis));
  return !(std::abs(alignment) < AXIS_ALIGNMENT_MIN);
}

// The face's normal, seen from above along the model's z, points back to the
// axis. Both planar vectors would be normalised before their dot product;
// scaling by positive lengths keeps its sign, which is all that is compared.
bool faces_its_axis(py::handle face, py::handle cylinder) {
  const py::object point = face.attr("pointOnFace");
  const Coordinates normal = coordinates_of(second_of(face.attr("evaluator").attr("getNormalAtPoint")(point)));
  const Coordinates on_face = coordinates_of(point);
  const Coordinates origin = coordinates_of(cylinder.attr("origin"));
  const double radial_x = on_face.x - origin.x;
  const double radial_y = on_face.y - origin.y;
  return !(radial_x * normal.x + radial_y * normal.y > 0);
}

bool is_circle(py::handle edge, const HostTypes& types, py::object* curve = nullptr) {
  py::object geometry = edge.attr("geometry");
  if (!equals(geometry.attr("curveType"), types.circle_curve)) return false;
  if (curve) *curve = std::move(geometry);
  return true;
}

struct FirstCircle {
  py::object edge;  // none when the face has no circle edge
  py::object curve;
  std::size_t position = 0;
};

FirstCircle first_circle_of(py::handle face, const HostTypes& types) {
  FirstCircle first;
  for (py::handle edge : face.attr("edges")) {
    if (is_circle(edge, types, &first.curve)) {
      first.edge = py::reinterpret_borrow<py::object>(edge);
      return first;
    }
    ++first.position;
  }
  return first;
}

// Every hole wall of the bodies, grouped by the axis it lies on.
std::vector<Candidate> collect_candidates(py::handle bodies, py::handle setup_z_axis, py::handle model_to_wcs,
                                          const HostTypes& types, AxisGroups& groups) {
  std::vector<Candidate> candidates;
  for (py::handle body : bodies) {
    for (py::handle face : body.attr("faces")) {
      const py::object geometry = face.attr("geometry");
      if (!equals(geometry.attr("surfaceType"), types.cylinder_surface)) continue;
      const py::object cylinder = types.cylinder_cast(geometry);
      if (!along_setup_axis(cylinder, setup_z_axis)) continue;
      if (!faces_its_axis(face, cylinder)) continue;
      FirstCircle circle = first_circle_of(face, types);
      if (!circle.edge) continue;

      const py::object center = types.circle_cast(circle.curve).attr("center");
      const py::object in_wcs = center.attr("copy")();
      in_wcs.attr("transformBy")(model_to_wcs);
      const Coordinates key_point = coordinates_of(in_wcs);
      const HoleAxisKey key{round_to(key_point.x, KEY_DECIMALS), round_to(key_point.y, KEY_DECIMALS)};
      groups.add(key, Segment{candidates.size(), key_point.z});
      candidates.push_back(Candidate{py::reinterpret_borrow<py::object>(face), cylinder, std::move(circle.edge),
                                     circle.position, center});
    }
  }
  return candidates;
}

// What the top-face test found of a neighbouring face, kept by its token for
// one walk: the many holes of one plate share its top face. A plane's normal
// is the same at every point, so its answer holds for every edge on it; any
// other surface is evaluated at each edge's point.
class Neighbours {
 public:
  enum class Kind { wall, looks_up, looks_elsewhere, curved };

  Kind kind_of(py::handle face, py::handle token, const HostTypes& types,
               const std::function<bool()>& looks_up_at_edge) {
    if (known_.contains(token)) return static_cast<Kind>(known_[token].cast<int>());
    const py::object surface_type = face.attr("geometry").attr("surfaceType");
    Kind kind = Kind::curved;
    if (equals(surface_type, types.cylinder_surface)) {
      kind = Kind::wall;
    } else if (equals(surface_type, types.plane_surface)) {
      kind = looks_up_at_edge() ? Kind::looks_up : Kind::looks_elsewhere;
    }
    known_[token] = static_cast<int>(kind);
    return kind;
  }

 private:
  py::dict known_;  // token -> Kind
};

// Some face beside a full circle of the top wall, other than the wall itself
// and other walls, looks up along the setup's z axis: the hole opens there.
bool opens_upward_at(py::handle edge, py::handle top_face, std::optional<py::object>& top_token,
                     py::handle setup_z_axis, const HostTypes& types, Neighbours& neighbours) {
  std::optional<py::object> point_on_edge;
  for (py::handle face : edge.attr("faces")) {
    const py::object token = face.attr("entityToken");
    if (!top_token) top_token = top_face.attr("entityToken");
    if (equals(token, *top_token)) continue;
    const auto looks_up_at_edge = [&] {
      if (!point_on_edge) point_on_edge = edge.attr("pointOnEdge");
      const py::object normal = second_of(face.attr("evaluator").attr("getNormalAtPoint")(*point_on_edge));
      return as_double(normal.attr("dotProduct")(setup_z_axis)) > UPWARD_NORMAL_MIN;
    };
    switch (neighbours.kind_of(face, token, types, looks_up_at_edge)) {
      case Neighbours::Kind::wall:
      case Neighbours::Kind::looks_elsewhere:
        continue;
      case Neighbours::Kind::looks_up:
        return true;
      case Neighbours::Kind::curved:
        if (looks_up_at_edge()) return true;
        continue;
    }
  }
  return false;
}

// The first circle edge first; the wall's later edges are read only when it
// does not open upward there.
bool opens_upward(const Candidate& top, py::handle setup_z_axis, const HostTypes& types, Neighbours& neighbours) {
  std::optional<py::object> top_token;  // read at the first comparison
  if (opens_upward_at(top.first_circle_edge, top.face, top_token, setup_z_axis, types, neighbours)) return true;
  std::size_t position = 0;
  for (py::handle edge : top.face.attr("edges")) {
    if (position++ <= top.first_circle_position) continue;
    if (!is_circle(edge, types)) continue;
    if (opens_upward_at(edge, top.face, top_token, setup_z_axis, types, neighbours)) return true;
  }
  return false;
}

struct Hole {
  std::vector<py::object> faces;  // top down, one per distinct diameter
  std::vector<double> diameters_cm;
};

// Down from the top until the bore widens again; a wall within the
// duplicate tolerance of a kept diameter (a split wall, the same bore in a
// plate below) adds nothing.
Hole walk_down(const std::vector<Segment>& top_down_segments, const std::vector<Candidate>& candidates) {
  Hole hole;
  DiameterSteps steps;
  for (const Segment& segment : top_down_segments) {
    const Candidate& candidate = candidates[segment.candidate];
    const double radius = as_double(candidate.cylinder.attr("radius"));
    const DiameterSteps::Verdict verdict = steps.offer(round_to(radius * 2, DIAMETER_DECIMALS));
    if (verdict == DiameterSteps::Verdict::below_hole) break;
    if (verdict == DiameterSteps::Verdict::kept) {
      hole.faces.push_back(candidate.face);
      wall_radii::note(candidate.face, radius);
    }
  }
  hole.diameters_cm = steps.kept();
  return hole;
}

py::list float_list(const std::vector<double>& values) {
  py::list list;
  for (double value : values) list.append(value);
  return list;
}

py::dict hole_record(const Hole& hole, py::handle table, const HoleWalkOptions& options) {
  const std::size_t num_segments = hole.faces.size();
  const double min_diameter_cm = hole.diameters_cm.back();
  const double min_diameter_mm = min_diameter_cm * 10.0;

  const std::optional<ThreadMatch> match = match_thread(table, min_diameter_mm);

  std::string type_text = num_segments == 1 ? SIMPLE_HOLE_TEXT : COUNTERBORE_TEXT;
  if (match) {
    type_text += THREAD_MATCH_OPEN_TEXT + py::str(match->designation).cast<std::string>() + THREAD_MATCH_CLOSE_TEXT;
  }

  py::list all_faces, through_segments;
  for (std::size_t k = 0; k < num_segments; ++k) {
    all_faces.append(hole.faces[k]);
    py::dict segment;
    segment["face"] = hole.faces[k];
    segment["is_through"] = num_segments == 1 || k + 1 == num_segments;
    through_segments.append(segment);
  }

  std::vector<double> largest_first = hole.diameters_cm;
  std::stable_sort(largest_first.begin(), largest_first.end(), std::greater<double>());

  py::dict record;
  record["all_faces"] = all_faces;
  if (!options.survey_records) record["is_through_segments"] = through_segments;
  record["actual_diameters_cm"] = float_list(hole.diameters_cm);
  record["is_tapped"] = match.has_value();
  record["thread_data"] = match ? match->row : py::none();
  // The face of the smallest diameter: kept diameters lie at least the
  // duplicate tolerance apart and fall from the top down, so it is the last.
  if (!options.survey_records) record["tap_face"] = hole.faces.back();
  record["thread_designation"] = match ? match->designation : py::str("");
  record["report_type_str"] = type_text;
  record["report_diameters"] = float_list(largest_first);
  return record;
}

py::object walk(py::handle models, py::handle setup_z_axis, py::handle model_to_wcs, const HoleWalkOptions& options) {
  const HostTypes types = host_types();
  const py::list bodies = gather_bodies(models, types, options.tolerate_unreadable_occurrences);
  AxisGroups groups;
  const std::vector<Candidate> candidates = collect_candidates(bodies, setup_z_axis, model_to_wcs, types, groups);

  py::list holes;
  Neighbours neighbours;
  // The document's unit, and so its table, cannot change within one walk.
  std::optional<py::object> table;
  for (const std::vector<Segment>& group : groups.groups()) {
    const std::vector<Segment> segments = top_down(group);
    const Candidate& top = candidates[segments.front().candidate];
    if (!opens_upward(top, setup_z_axis, types, neighbours)) continue;
    if (options.is_accessible && !options.is_accessible(top.top_center, bodies)) continue;
    const Hole hole = walk_down(segments, candidates);
    if (!table) table = options.thread_table();
    holes.append(hole_record(hole, *table, options));
  }
  if (holes.empty()) return py::none();
  return std::move(holes);
}

}  // namespace

py::object walk_holes(py::handle models, py::handle setup_z_axis, py::handle model_to_wcs, py::handle ui,
                      const HoleWalkOptions& options) {
  return guarded(
      ANALYSIS_FAILED_TEXT, ui, [&] { return walk(models, setup_z_axis, model_to_wcs, options); },
      [] { return py::object(py::none()); });
}

}  // namespace borvia
