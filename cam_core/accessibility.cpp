#include "accessibility.hpp"

#include <optional>
#include <vector>

#include "borvia/guard.hpp"
#include "borvia/host.hpp"
#include "borvia/interpreter.hpp"

namespace cam_core {
namespace {

// Just above the mouth, so that the hole's own top edge is not met.
constexpr double RAY_START_OFFSET_CM = 0.01;

struct Ray {
  py::object direction;  // unit
  py::object offset;     // from the hole's top centre to the ray's start
  py::object face_type;  // BRepEntityTypes.BRepFaceEntityType
};

// Where one body or obstacle is searched: a component, either in the
// model's frame or through the inverse of an occurrence's placement, with
// the ray's direction carried into the component's frame.
struct Search {
  py::object component;
  py::object to_component;  // none: the model's frame
  py::object direction;
};

// An obstacle after the expansion; `search` is none for an object that is
// neither an occurrence nor a body, which is passed over.
struct Obstacle {
  py::object item;
  std::optional<std::optional<Search>> search;  // unread, or read
};

Ray ray_along(py::handle entry_dir) {
  const py::module_ core = borvia::host_core();
  Ray ray{core.attr("Vector3D").attr("create")(entry_dir.attr("x"), entry_dir.attr("y"), entry_dir.attr("z")),
          py::none(), borvia::host_fusion().attr("BRepEntityTypes").attr("BRepFaceEntityType")};
  ray.direction.attr("normalize")();
  ray.offset = ray.direction.attr("copy")();
  ray.offset.attr("scaleBy")(RAY_START_OFFSET_CM);
  return ray;
}

// The search in an occurrence's own coordinates: the component that
// `searched` names through `component_member`, through the inverse of the
// occurrence's placement.
Search search_through(py::handle occurrence, py::handle searched, const char* component_member, const Ray& ray) {
  py::object to_component = occurrence.attr("transform").attr("copy")();
  to_component.attr("invert")();
  py::object direction = ray.direction.attr("copy")();
  direction.attr("transformBy")(to_component);
  return Search{searched.attr(component_member), std::move(to_component), std::move(direction)};
}

// A body's whole component is searched; a proxy body (one seen through an
// occurrence) in that occurrence's coordinates, since the ray is in the
// assembly's frame and the search in the component's own.
Search body_search(py::handle body, const Ray& ray) {
  const py::object context = body.attr("assemblyContext");
  if (borvia::truthy(context)) return search_through(context, body, "parentComponent", ray);
  return Search{body.attr("parentComponent"), py::none(), ray.direction};
}

std::optional<Search> obstacle_search(py::handle item, py::handle occurrence_type, py::handle body_type,
                                      const Ray& ray) {
  if (py::isinstance(item, occurrence_type)) return search_through(item, item, "component", ray);
  if (!py::isinstance(item, body_type)) return std::nullopt;
  return body_search(item, ray);
}

// The host's own defaults stand for the search's other arguments.
bool meets_face(const Search& search, py::handle start, const Ray& ray) {
  py::object origin = py::reinterpret_borrow<py::object>(start);
  if (!search.to_component.is_none()) {
    origin = start.attr("copy")();
    origin.attr("transformBy")(search.to_component);
  }
  const py::object hits = search.component.attr("findBRepUsingRay")(origin, search.direction, ray.face_type);
  return hits.attr("count").cast<double>() > 0;
}

// Each obstacle, followed by the children of an obstacle occurrence; the
// children's own children are not added. A failure while listing the
// children of one obstacle keeps those listed so far.
std::vector<Obstacle> expand_obstacles(py::handle obstacles, py::handle occurrence_type) {
  std::vector<Obstacle> expanded;
  for (py::handle obstacle : obstacles) {
    expanded.push_back({py::reinterpret_borrow<py::object>(obstacle), std::nullopt});
    if (!py::isinstance(obstacle, occurrence_type)) continue;
    // An obstacle whose children cannot be listed still blocks by itself.
    borvia::ignore_failure([&] {
      for (py::handle child : obstacle.attr("childOccurrences")) {
        expanded.push_back({py::reinterpret_borrow<py::object>(child), std::nullopt});
      }
    });
  }
  return expanded;
}

}  // namespace

struct AccessibilityTest::Kept {
  py::object entry_dir;
  py::object obstacles;
  std::optional<Ray> ray;
  py::object bodies;  // the list the body searches were read for
  std::vector<std::optional<Search>> body_searches;
  std::optional<std::vector<Obstacle>> expanded;
};

AccessibilityTest::AccessibilityTest(py::handle entry_dir, py::handle obstacles)
    : kept_(new Kept{py::reinterpret_borrow<py::object>(entry_dir), py::reinterpret_borrow<py::object>(obstacles),
                     std::nullopt, py::none(), {}, std::nullopt}) {}

AccessibilityTest::~AccessibilityTest() = default;

bool AccessibilityTest::accessible(py::handle top_center_pt, py::handle all_bodies) {
  Kept& kept = *kept_;
  const auto test = [&] {
    if (!kept.ray) kept.ray = ray_along(kept.entry_dir);
    const Ray& ray = *kept.ray;
    const py::object start = top_center_pt.attr("copy")();
    start.attr("translateBy")(ray.offset);

    if (!kept.bodies.is(all_bodies)) {
      kept.bodies = py::reinterpret_borrow<py::object>(all_bodies);
      kept.body_searches.assign(py::len(all_bodies), std::nullopt);
    }
    std::size_t position = 0;
    for (py::handle body : all_bodies) {
      std::optional<Search>& search = kept.body_searches[position++];
      if (!search) search.emplace(body_search(body, ray));
      if (meets_face(*search, start, ray)) return false;
    }
    if (!borvia::truthy(kept.obstacles)) return true;

    const py::module_ fusion = borvia::host_fusion();
    const py::object occurrence_type = fusion.attr("Occurrence");
    const py::object body_type = fusion.attr("BRepBody");
    if (!kept.expanded) kept.expanded = expand_obstacles(kept.obstacles, occurrence_type);
    for (Obstacle& obstacle : *kept.expanded) {
      if (!obstacle.search) obstacle.search.emplace(obstacle_search(obstacle.item, occurrence_type, body_type, ray));
      if (*obstacle.search && meets_face(**obstacle.search, start, ray)) return false;
    }
    return true;
  };
  // A ray that cannot be cast must not hide a hole: it counts as
  // accessible, without a message.
  return borvia::fallback_silently(test, [] { return true; });
}

bool is_hole_accessible(py::handle top_center_pt, py::handle entry_dir, py::handle all_bodies,
                        py::handle obstacles) {
  return AccessibilityTest(entry_dir, obstacles).accessible(top_center_pt, all_bodies);
}

}  // namespace cam_core
