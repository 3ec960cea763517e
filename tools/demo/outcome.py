"""What the run made of each hole of the sample part: the operations whose
faces include its walls, or why it got none."""

from collections import Counter

FACE_PARAMETERS = ("holeFaces", "circularFaces")
# What finishes a hole, untapped (False) or tapped (True); spotting, tap
# drilling and chamfers alone leave it unfinished.
FINISHING = {False: ("drilling", "bore milling"), True: ("tapping", "thread milling")}


def operations_of(operations):
    """Every operation below a setup's operations, with the folder it is in."""
    found = []
    for item in operations:
        if item.strategy == "folder":
            found += [(item.name, op) for _, op in operations_of(item.operations)]
        else:
            found.append(("", item))
    return found


def faces_of(operation):
    for name in FACE_PARAMETERS:
        parameter = operation.parameters.itemByName(name)
        if parameter is not None and parameter.value is not None:
            faces = parameter.value.value
            if faces:
                return list(faces)
    return []


def family_of(operation):
    """A short name of what an operation does, for the summary."""
    name = operation.name.lower()
    for family, words in (("centre drilling", ("center", "centre")), ("chamfer", ("chamfer",)),
                          ("tap drilling", ("drill for",)), ("tapping", ("tap ",)),
                          ("thread milling", ("thread",)), ("bore milling", ("bore", "rough", "finish")),
                          ("drilling", ("drill",))):
        if any(word in name for word in words):
            return family
    return operation.strategy


class HoleOutcome:
    def __init__(self, hole, shape, families, reason, recognised_as):
        self.hole = hole        # its description in the part file
        self.shape = shape      # the stand-in's hole
        self.families = families
        self.reason = reason    # why nothing finished it, or ""
        # The recognition's type text ("Simple Hole (Thread Match: M6x1)"),
        # or "" when it was not recognised: a thread of the other unit's
        # table is recognised as a plain hole and drilled.
        self.recognised_as = recognised_as


def _record_of(shape, recognised):
    walls = {wall.entityToken for wall in shape.walls}
    return next((r for r in recognised if any(face.entityToken in walls for face in r["all_faces"])), None)


def outcomes(part, setup, recognised, window_mm, tapping_on):
    """One HoleOutcome per hole of the part, in file order. ``window_mm``:
    the thread-cut window's major diameters, or none when thread cutting is
    off."""
    by_face = {}
    for _, operation in operations_of(setup.operations):
        for face in faces_of(operation):
            by_face.setdefault(face.entityToken, []).append(family_of(operation))
    results = []
    for hole, shape in part.holes:
        families = sorted({f for wall in shape.walls for f in by_face.get(wall.entityToken, [])})
        record = _record_of(shape, recognised)
        reason = ""
        if record is None:
            reason = "blocked"
        elif not set(families) & set(FINISHING[bool(record["is_tapped"])]):
            reason = "no tool"
            if record["is_tapped"] and not tapping_on:
                major = record["thread_data"][3]
                if window_mm is None or not window_mm[0] - 1e-06 <= major <= window_mm[1] + 1e-06:
                    reason = "outside the window"
        recognised_as = record["report_type_str"] if record is not None else ""
        results.append(HoleOutcome(hole, shape, families, reason, recognised_as))
    return results


def summary_counts(setup):
    return Counter(family_of(op) for _, op in operations_of(setup.operations))
