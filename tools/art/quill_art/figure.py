"""Figures drawn the way the board draws them (white lines, blue trace, pink doubled lines,
white points, arrows, move numbers), for the how-to panels, the logo and the icons."""

import math

from . import style as st, text
from .svg import at, circle, group, line, path

LINE_W = 16          # the line image's height: line width at zoom 100
DOT_R = 26 * 0.8     # the point image drawn at its resting scale 0.8


def seg(a, b, color="#FFFFFF", width=LINE_W, opacity=1, dash=None):
    return line(a[0], a[1], b[0], b[1], stroke=color, stroke_width=width, stroke_opacity=opacity,
                stroke_linecap="butt", stroke_dasharray=dash)


def dot(p, held=False, r=DOT_R):
    c = "#FF0000" if held else "#FFFFFF"
    ring = "#C93030" if held else "#C9D0EE"
    return group([circle(p[0], p[1], r * 30 / 26, fill=c, opacity=0.25),
                  circle(p[0], p[1], r, fill=c),
                  circle(p[0], p[1], r * 17 / 26, fill="none", stroke=ring, stroke_width=r * 4 / 26)])


def figure(points, lines, trace=(), doubled=(), held=None, s=1.0):
    """points: name -> (x, y); lines: pairs of names (white); doubled: pairs drawn pink and
    thicker; trace: pairs drawn blue on top. Returns the drawing, lines under points."""
    out = []
    for a, b in lines:
        out.append(seg(points[a], points[b], width=LINE_W * s))
    for a, b in doubled:
        out.append(seg(points[a], points[b], color=st.PINK, width=LINE_W * s * 4 / 3))
    for a, b in trace:
        out.append(seg(points[a], points[b], color=st.BLUE, width=LINE_W * s))
    for name, p in points.items():
        out.append(dot(p, held == name, DOT_R * s))
    return group(out)


def arrows_on(a, b, s=1.0):
    """The two one-way chevrons at 35 % and 65 % from a to b."""
    ang = math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))
    d = "M-9 -13 L8 0 L-9 13"
    out = []
    for t in (0.35, 0.65):
        x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
        out.append(at([path(d, fill="none", stroke=st.INK0, stroke_width=15, stroke_linecap="round",
                            stroke_linejoin="round"),
                       path(d, fill="none", stroke="#FFFFFF", stroke_width=7, stroke_linecap="round",
                            stroke_linejoin="round")], x, y, s, rot=ang))
    return group(out)


def move_number(n, x, y, size=40):
    """A move number as the board shows it: white, outlined in ink."""
    sh = text.shape(str(n), size, family=st.FONT_DIGITS)
    return group([text.place(sh, x, y, fill="none", stroke=st.INK0, stroke_width=size / 6, stroke_linejoin="round"),
                  text.place(sh, x, y, fill="#FFFFFF")])


def badge_number(n, x, y, color=st.BLUE, r=22):
    sh = text.shape(str(n), r * 1.3, family=st.FONT_DIGITS)
    return group([circle(x, y, r, fill=color, stroke="#FFFFFF", stroke_width=4),
                  text.place(sh, x, y, fill="#FFFFFF")])
