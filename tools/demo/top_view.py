"""A top view of the sample part as SVG: the plate, the fixtures, and each
hole at its place and size (the smaller steps of a stepped hole dashed),
coloured by the operation that finishes it, ringed when chamfered; holes left
unfinished are crossed out and named why."""

from xml.sax.saxutils import escape

COLOURS = {
    "drilling": "#3b7dd8", "tap drilling": "#7d5bd8", "tapping": "#d85b9a", "thread milling": "#d8892b",
    "bore milling": "#2ba36b", "centre drilling": "#9aa5b1", "chamfer": "#c9b21f",
}
SKIPPED = "#d83b3b"
SCALE = 5.0  # pixels per mm
MARGIN = 40.0


def _main_family(families):
    for family in ("thread milling", "tapping", "bore milling", "tap drilling", "drilling", "chamfer",
                   "centre drilling"):
        if family in families:
            return family
    return None


def render(part, outcomes):
    plate = part.description["plate"]
    width_mm, height_mm = plate["size_mm"]
    width, height = width_mm * SCALE + 2 * MARGIN, height_mm * SCALE + 2 * MARGIN + 30

    def x(mm):
        return MARGIN + mm * SCALE

    def y(mm):  # the drawing's y runs down, the part's up
        return MARGIN + (height_mm - mm) * SCALE

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width:.0f}" height="{height:.0f}" '
           f'viewBox="0 0 {width:.0f} {height:.0f}" font-family="sans-serif" font-size="11">',
           f'<rect x="{x(0):.1f}" y="{y(height_mm):.1f}" width="{width_mm * SCALE:.1f}" '
           f'height="{height_mm * SCALE:.1f}" fill="#eef1f4" stroke="#56606b"/>',
           f'<text x="{MARGIN}" y="{MARGIN - 14}" font-size="13">{escape(plate["name"])}: top view '
           f'({width_mm:g} x {height_mm:g} mm)</text>']
    for outcome in outcomes:
        hole = outcome.hole
        cx, cy = hole["at_mm"]
        radius_mm = max(wall.geometry.radius for wall in outcome.shape.walls) * 10.0
        family = _main_family(outcome.families)
        fill = SKIPPED if outcome.reason else COLOURS.get(family, "#ffffff")
        out.append(f'<circle cx="{x(cx):.1f}" cy="{y(cy):.1f}" r="{radius_mm * SCALE:.1f}" fill="{fill}" '
                   f'fill-opacity="0.8" stroke="#1f2933"><title>{escape(hole["name"])}: '
                   f'{escape(", ".join(outcome.families) or outcome.reason)}</title></circle>')
        # Smaller steps of a stepped hole, and the chamfer as a ring.
        for wall in outcome.shape.walls[1:]:
            out.append(f'<circle cx="{x(cx):.1f}" cy="{y(cy):.1f}" r="{wall.geometry.radius * 10.0 * SCALE:.1f}" '
                       f'fill="none" stroke="#1f2933" stroke-dasharray="3 2"/>')
        if "chamfer" in outcome.families:
            out.append(f'<circle cx="{x(cx):.1f}" cy="{y(cy):.1f}" r="{radius_mm * SCALE + 2.5:.1f}" fill="none" '
                       f'stroke="{COLOURS["chamfer"]}" stroke-width="3"/>')
        label = hole["name"] + (f" ({outcome.reason})" if outcome.reason else "")
        out.append(f'<text x="{x(cx):.1f}" y="{y(cy) + radius_mm * SCALE + 13:.1f}" text-anchor="middle" '
                   f'fill="{SKIPPED if outcome.reason else "#1f2933"}">{escape(label)}</text>')
        if outcome.reason:
            r = radius_mm * SCALE
            out.append(f'<path d="M{x(cx) - r:.1f},{y(cy) - r:.1f} L{x(cx) + r:.1f},{y(cy) + r:.1f} '
                       f'M{x(cx) - r:.1f},{y(cy) + r:.1f} L{x(cx) + r:.1f},{y(cy) - r:.1f}" stroke="{SKIPPED}" '
                       f'stroke-width="2"/>')
    for fixture in part.description.get("fixtures", ()):
        (x0, y0, _), (x1, y1, _) = fixture["from_mm"], fixture["to_mm"]
        out.append(f'<rect x="{x(x0):.1f}" y="{y(y1):.1f}" width="{(x1 - x0) * SCALE:.1f}" '
                   f'height="{(y1 - y0) * SCALE:.1f}" fill="none" stroke="#56606b" stroke-dasharray="6 4"/>')
        out.append(f'<text x="{x(x0) + 4:.1f}" y="{y(y1) - 4:.1f}" fill="#56606b">'
                   f'{escape(fixture["name"])} (fixture)</text>')
    legend_y = height - 36
    legend = [(f"{family} (ring)" if family == "chamfer" else family, colour) for family, colour in COLOURS.items()]
    for n, (family, colour) in enumerate(legend + [("unfinished", SKIPPED)]):
        lx = MARGIN + n * 105
        out.append(f'<rect x="{lx}" y="{legend_y}" width="12" height="12" fill="{colour}"/>')
        out.append(f'<text x="{lx + 16}" y="{legend_y + 10}">{family}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"
