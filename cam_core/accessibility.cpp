#include "accessibility.hpp"

#include <vector>

#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/interpreter.hpp"

namespace cam_core {
namespace {

// Just above the mouth, so that the hole's own top edge is not met.
constexpr double RAY_START_OFFSET_CM = 0.01;

struct Ray {
  py::object start;
  py::object direction;
  py::object face_type;  // BRepEntityTypes.BRepFaceEntityType
};

// The host's own defaults stand for the search's other arguments.
bool meets_face(py::handle component, py::handle origin, py::handle direction, py::handle face_type) {
  const py::object hits = component.attr("findBRepUsingRay")(origin, direction, face_type);
  return hits.attr("count").cast<double>() > 0;
}

// The search in an occurrence's own coordinates: the ray carried back
// through the inverse of the occurrence's placement, then the component that
// `searched` names through `component_member` searched with it.
bool meets_face_through(py::handle occurrence, py::handle searched, const char* component_member,
                        const Ray& ray) {
  const py::object to_component = occurrence.attr("transform").attr("copy")();
  to_component.attr("invert")();
  const py::object origin = ray.start.attr("copy")();
  origin.attr("transformBy")(to_component);
  const py::object direction = ray.direction.attr("copy")();
  direction.attr("transformBy")(to_component);
  return meets_face(searched.attr(component_member), origin, direction, ray.face_type);
}

// Each obstacle, followed by the children of an obstacle occurrence; the
// children's own children are not added. A failure while listing the
// children of one obstacle keeps those listed so far.
std::vector<py::object> expand_obstacles(py::handle obstacles, py::handle occurrence_type) {
  std::vector<py::object> expanded;
  for (py::handle obstacle : obstacles) {
    expanded.push_back(py::reinterpret_borrow<py::object>(obstacle));
    if (!py::isinstance(obstacle, occurrence_type)) continue;
    // An obstacle whose children cannot be listed still blocks by itself.
    borvia::ignore_failure([&] {
      for (py::handle child : obstacle.attr("childOccurrences")) {
        expanded.push_back(py::reinterpret_borrow<py::object>(child));
      }
    });
  }
  return expanded;
}

// A body's whole component is searched; a proxy body (one seen through an
// occurrence) in that occurrence's coordinates, since the ray is in the
// assembly's frame and the search in the component's own.
bool body_blocks(py::handle body, const Ray& ray) {
  const py::object context = body.attr("assemblyContext");
  if (borvia::truthy(context)) return meets_face_through(context, body, "parentComponent", ray);
  return meets_face(body.attr("parentComponent"), ray.start, ray.direction, ray.face_type);
}

bool obstacle_blocks(py::handle item, py::handle occurrence_type, py::handle body_type, const Ray& ray) {
  if (py::isinstance(item, occurrence_type)) return meets_face_through(item, item, "component", ray);
  if (!py::isinstance(item, body_type)) return false;
  return body_blocks(item, ray);
}

bool test_accessibility(py::handle top_center_pt, py::handle entry_dir, py::handle all_bodies,
                        py::handle obstacles) {
  const py::module_ core = borvia::host_core();
  const py::module_ fusion = borvia::host_fusion();

  Ray ray{top_center_pt.attr("copy")(),
          core.attr("Vector3D").attr("create")(entry_dir.attr("x"), entry_dir.attr("y"), entry_dir.attr("z")),
          fusion.attr("BRepEntityTypes").attr("BRepFaceEntityType")};
  ray.direction.attr("normalize")();
  const py::object offset = ray.direction.attr("copy")();
  offset.attr("scaleBy")(RAY_START_OFFSET_CM);
  ray.start.attr("translateBy")(offset);

  for (py::handle body : all_bodies) {
    if (body_blocks(body, ray)) return false;
  }
  if (!borvia::truthy(obstacles)) return true;

  const py::object occurrence_type = fusion.attr("Occurrence");
  const py::object body_type = fusion.attr("BRepBody");
  for (const py::object& item : expand_obstacles(obstacles, occurrence_type)) {
    if (obstacle_blocks(item, occurrence_type, body_type, ray)) return false;
  }
  return true;
}

}  // namespace

bool is_hole_accessible(py::handle top_center_pt, py::handle entry_dir, py::handle all_bodies,
                        py::handle obstacles) {
  // A ray that cannot be cast must not hide a hole: it counts as
  // accessible, without a message.
  return borvia::fallback_silently([&] { return test_accessibility(top_center_pt, entry_dir, all_bodies, obstacles); },
                                   [] { return true; });
}

}  // namespace cam_core
