"""Builds the sample part described by a part file (sample_part.json) in the
stand-in host: one plate with its holes, and the fixtures above it."""

import json

import iso_threads
from testkit import parts

MM = 0.1  # the host's lengths are centimetres


class SamplePart:
    """The plate body, the fixtures, and each hole of the description with
    the stand-in's hole (its walls) by name, in file order."""

    def __init__(self, description, plate, fixtures, holes):
        self.description = description
        self.plate = plate
        self.fixtures = fixtures
        self.holes = holes  # [(hole description, testkit Hole)]


def _stack_and_through(hole):
    if hole["kind"] == "thread":
        window = iso_threads.ISO_THREAD_RANGES[hole["thread"]][:2]
        diameter_mm = parts.thread_hole_diameter(window) / MM
    else:
        diameter_mm = hole["diameter_mm"]
    depth = None if hole.get("through") else hole["depth_mm"] * MM
    stack = [(diameter_mm * MM, depth)]
    if hole["kind"] == "counterbore":
        stack.insert(0, (hole["counterbore_diameter_mm"] * MM, hole["counterbore_depth_mm"] * MM))
    return stack, bool(hole.get("through"))


def build(path):
    with open(path, encoding="utf-8") as handle:
        description = json.load(handle)
    plate_spec = description["plate"]
    width, height = (v * MM for v in plate_spec["size_mm"])
    plate = parts.make_plate(size=(width, height), thickness=plate_spec["thickness_mm"] * MM,
                             name=plate_spec["name"])
    holes = []
    for hole in description["holes"]:
        stack, through = _stack_and_through(hole)
        x, y = (v * MM for v in hole["at_mm"])
        holes.append((hole, parts.add_hole(plate, x, y, stack, through=through)))
    fixtures = []
    for fixture in description.get("fixtures", ()):
        component = parts.make_component(fixture["name"])
        parts.make_box([v * MM for v in fixture["from_mm"]], [v * MM for v in fixture["to_mm"]],
                       component=component, name=fixture["name"])
        fixtures.append(parts.make_occurrence(component, name=fixture["name"]))
    return SamplePart(description, plate, fixtures, holes)
