"""The kind and the default of every CAM parameter the stand-in offers.

A parameter's expression is evaluated against its kind, as the host does:

| kind          | expression                      | ``value.value``               |
|---------------|---------------------------------|-------------------------------|
| length        | "6.8 mm", "0.125 cm", "-1.0 mm" | cm                            |
| angle         | "4 deg"                         | rad                           |
| time          | "2 s"                           | s                             |
| spindle speed | "8192.0", "12000 rpm"           | rpm                           |
| feed          | "1310.72 mm/min"                | cm/s                          |
| number        | "3"                             | the number                    |
| boolean       | "true" or "false"               | True or False                 |
| choice        | one quoted name: "'drilling'"   | the name                      |
| faces         | (set through ``value.value``)   | a list of B-Rep faces         |
| text          | a quoted text: "'drill'"        | the text                      |

A number without a unit takes the kind's own unit: the document's length
unit for lengths (mm when the document's unit is not a length), per minute
for feeds, degrees, seconds, rpm.
"""

from collections import namedtuple

Kind = namedtuple("Kind", "name unit choices")

LENGTH = Kind("length", "length", ())
ANGLE = Kind("angle", "deg", ())
TIME = Kind("time", "s", ())
SPINDLE_SPEED = Kind("spindle speed", "rpm", ())
FEED = Kind("feed", "length/min", ())
NUMBER = Kind("number", "", ())
BOOLEAN = Kind("boolean", None, ())
FACES = Kind("faces", None, ())
TEXT = Kind("text", None, ())


def choice(*names):
    return Kind("choice", None, names)


CYCLE_TYPES = choice("drilling", "counter-boring", "chip-breaking", "deep-drilling", "break-through",
                     "guided-deep-drilling", "right-tapping", "left-tapping", "tapping-with-chip-breaking",
                     "reaming", "boring", "stop-boring", "fine-boring", "back-boring", "circular-pocket-milling",
                     "thread-milling", "bore-milling")
HOLE_MODES = choice("selection-points", "selection-faces", "diameter")
HEIGHT_MODES = choice("from stock top", "from stock bottom", "from model top", "from model bottom",
                      "from hole top", "from hole bottom", "to chamfer width", "from retract height",
                      "from clearance height", "from selection", "from origin")
HANDS = choice("right", "left")

# name -> (kind, default expression)
_HEIGHTS = {
    "clearanceHeight_mode": (HEIGHT_MODES, "'from retract height'"),
    "clearanceHeight_offset": (LENGTH, "10 mm"),
    "retractHeight_mode": (HEIGHT_MODES, "'from stock top'"),
    "retractHeight_offset": (LENGTH, "5 mm"),
}

_DRILL = {
    "cycleType": (CYCLE_TYPES, "'drilling'"),
    "holeMode": (HOLE_MODES, "'selection-points'"),
    "autoMergeHoleSegments": (BOOLEAN, "false"),
    "bottomHeight_mode": (HEIGHT_MODES, "'from hole bottom'"),
    "bottomHeight_offset": (LENGTH, "0 mm"),
    "holeFaces": (FACES, None),
    "peckingDepth": (LENGTH, "1 mm"),
    "drillTipThroughBottom": (BOOLEAN, "false"),
    "breakThroughDepth": (LENGTH, "0.5 mm"),
    "dwellingPeriod": (TIME, "0.5 s"),
    "toChamferWidth": (LENGTH, "0 mm"),
    "topHeight_mode": (HEIGHT_MODES, "'from hole top'"),
    "topHeight_offset": (LENGTH, "0 mm"),
    "threadPitch": (LENGTH, "1 mm"),
    "tool_spindleSpeed": (SPINDLE_SPEED, "5000"),
    "tool_useFeedPerRevolution": (BOOLEAN, "false"),
    "tool_feedPerRevolution": (LENGTH, "0.1 mm"),
    "tool_feedPlunge": (FEED, "300 mm/min"),
    **_HEIGHTS,
}

_THREAD = {
    "holeMode": (HOLE_MODES, "'selection-points'"),
    "circularFaces": (FACES, None),
    "threadPitch": (LENGTH, "1 mm"),
    "pitchDiameterOffset": (LENGTH, "0 mm"),
    "threadingHand": (HANDS, "'right'"),
    "bottomHeight_mode": (HEIGHT_MODES, "'from hole bottom'"),
    "bottomHeight_offset": (LENGTH, "0 mm"),
    "topHeight_mode": (HEIGHT_MODES, "'from hole top'"),
    "topHeight_offset": (LENGTH, "0 mm"),
    "doMultiplePasses": (BOOLEAN, "false"),
    "stepover": (LENGTH, "1 mm"),
    "tool_spindleSpeed": (SPINDLE_SPEED, "5000"),
    "tool_feedCutting": (FEED, "500 mm/min"),
    "tool_feedPlunge": (FEED, "300 mm/min"),
    # The host's thread operations have heights too; the add-in leaves them.
    **_HEIGHTS,
}

_BORE = {
    "holeMode": (HOLE_MODES, "'selection-points'"),
    "circularFaces": (FACES, None),
    "topHeight_mode": (HEIGHT_MODES, "'from hole top'"),
    "bottomHeight_mode": (HEIGHT_MODES, "'from hole bottom'"),
    "useStockToLeave": (BOOLEAN, "false"),
    "stockToLeave": (LENGTH, "0 mm"),
    "doMultiplePasses": (BOOLEAN, "false"),
    "numberOfStepovers": (NUMBER, "1"),
    "stepover": (LENGTH, "1 mm"),
    "plungeAngle": (ANGLE, "2 deg"),
    "tool_spindleSpeed": (SPINDLE_SPEED, "5000"),
    "tool_feedCutting": (FEED, "500 mm/min"),
    "tool_feedPlunge": (FEED, "300 mm/min"),
    **_HEIGHTS,
}

# Each strategy's operation input, and the operation made from it, carries
# exactly these parameters.
STRATEGY_PARAMETERS = {"folder": {}, "drill": _DRILL, "thread": _THREAD, "bore": _BORE}

# What a library tool carries, read from its entry.
TOOL_PARAMETERS = {
    "tool_type": TEXT,
    "tool_description": TEXT,
    "tool_diameter": LENGTH,
    "tool_numberOfFlutes": NUMBER,
    "tool_threadPitch": LENGTH,
}
