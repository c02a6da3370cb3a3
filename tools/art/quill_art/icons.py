"""The icon set: simple, round-cornered line icons on a 100 x 100 box centred on (0, 0),
y down. Each function returns SVG for one icon in one colour; `at()` places and sizes it.
Strokes are 11 units wide with round ends, so icons read the same at every size."""

import math

from .svg import circle, fmt, group, path, polyline, rect, rounded_polygon, star_points

W = 11  # stroke width of every line icon


def _stroke(d, color, width=W, **kw):
    return path(d, fill="none", stroke=color, stroke_width=width, stroke_linecap="round",
                stroke_linejoin="round", **kw)


def arc_d(cx, cy, r, a0, a1):
    """An arc path from angle a0 to a1 (degrees, clockwise on screen)."""
    x0, y0 = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
    x1, y1 = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
    large = 1 if abs(a1 - a0) > 180 else 0
    sweep = 1 if a1 > a0 else 0
    return f"M{fmt(x0)} {fmt(y0)} A{fmt(r)} {fmt(r)} 0 {large} {sweep} {fmt(x1)} {fmt(y1)}"


def home(c):
    return group([
        _stroke("M-40 -2 L0 -37 L40 -2", c),
        _stroke("M-27 -13 V34 H-8 V12 H8 V34 H27 V-13", c),
    ])


def undo(c):
    return group([
        _stroke("M-30 -14 H10 A25 25 0 0 1 10 36 H-14", c),
        _stroke("M-14 -34 L-34 -14 L-14 6", c),
    ])


def restart(c):
    """A circular arrow turning clockwise: start again."""
    r, cy, a0, a1 = 31, 3, -55, 235
    a = math.radians(a1)
    tip = (r * math.cos(a), cy + r * math.sin(a))
    tx, ty = -math.sin(a), math.cos(a)       # direction of travel at the end
    nx, ny = -ty, tx
    back = (tip[0] - 17 * tx, tip[1] - 17 * ty)
    wing1 = (back[0] + 15 * nx, back[1] + 15 * ny)
    wing2 = (back[0] - 15 * nx, back[1] - 15 * ny)
    head = (tip[0] + 9 * tx, tip[1] + 9 * ty)
    return group([
        _stroke(arc_d(0, cy, r, a0, a1), c),
        path(rounded_polygon([head, wing1, wing2], 3), fill=c, stroke=c, stroke_width=4,
             stroke_linejoin="round"),
    ])


def bulb(c, fill=None):
    """A light bulb: the hint."""
    body = ("M-15 20 C-15 8 -31 -1 -31 -17 A31 31 0 1 1 31 -17 C31 -1 15 8 15 20 Z")
    parts = []
    if fill:
        parts.append(path(body, fill=fill, stroke=c, stroke_width=W - 2, stroke_linejoin="round"))
    else:
        parts.append(_stroke(body, c))
    parts.append(_stroke("M-13 32 H13", c))
    parts.append(_stroke("M-7 43 H7", c))
    return group(parts)


def bulb_solid(c, glint="#FFFFFF"):
    """A filled bulb with a glint, for reward pictures."""
    body = "M-17 18 C-17 6 -34 -2 -34 -19 A34 34 0 1 1 34 -19 C34 -2 17 6 17 18 Z"
    return group([
        path(body, fill=c),
        rect(-17, 22, 34, 10, 5, fill=c),
        rect(-12, 35, 24, 9, 4.5, fill=c),
        path("M-20 -24 A22 22 0 0 1 -2 -40", fill="none", stroke=glint, stroke_width=7,
             stroke_linecap="round", opacity=0.85),
    ])


def magnifier(c, plus=True):
    parts = [circle(-8, -8, 25, fill="none", stroke=c, stroke_width=W),
             _stroke("M11 11 L35 35", c, width=W + 4)]
    if plus:
        parts.append(_stroke("M-20 -8 H4 M-8 -20 V4", c, width=W - 2))
    return group(parts)


def pan(c):
    """Four arrows out of a centre: moving the view."""
    parts = [_stroke("M0 -38 V38 M-38 0 H38", c, width=W - 2)]
    for rot in (0, 90, 180, 270):
        parts.append(group(_stroke("M-12 -26 L0 -38 L12 -26", c, width=W - 2),
                           transform=f"rotate({rot})"))
    return group(parts)


def grid(c):
    """Four tiles: the stage list."""
    return group([rect(x, y, 30, 30, 8, fill=c) for x in (-34, 4) for y in (-34, 4)])


def gear(c, hole="#000000"):
    teeth, r_out, r_in = 8, 40, 31
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4) - 90 + 360 / teeth / 8)
        r = r_out if (i % 4) in (0, 1) else r_in
        pts.append((r * math.cos(a), r * math.sin(a)))
    return group([path(rounded_polygon(pts, 3), fill=c),
                  circle(0, 0, 13, fill=hole)])


def speaker(c, on=True):
    parts = [path(rounded_polygon([(-38, -13), (-20, -13), (2, -33), (2, 33), (-20, 13), (-38, 13)], 4), fill=c)]
    if on:
        parts.append(_stroke(arc_d(2, 0, 17, -45, 45), c, width=W - 2))
        parts.append(_stroke(arc_d(2, 0, 33, -48, 48), c, width=W - 2))
    else:
        parts.append(_stroke("M16 -14 L40 14 M40 -14 L16 14", c, width=W - 1))
    return group(parts)


def check(c, width=W + 3):
    return _stroke("M-31 1 L-9 23 L32 -21", c, width=width)


def cross(c, width=W + 3):
    return _stroke("M-24 -24 L24 24 M24 -24 L-24 24", c, width=width)


def play(c):
    return path(rounded_polygon([(-22, -34), (36, 0), (-22, 34)], 9), fill=c)


def lock(c, hole="#000000"):
    return group([
        _stroke("M-17 -6 V-18 A17 17 0 0 1 17 -18 V-6", c, width=W - 1),
        rect(-28, -8, 56, 44, 10, fill=c),
        circle(0, 10, 6, fill=hole),
        rect(-3, 10, 6, 14, 3, fill=hole),
    ])


def star(c, r=40, **kw):
    return path(rounded_polygon(star_points(0, 0, r, r * 0.48), 3), fill=c, **kw)


def chevron_left(c, width=W + 3):
    return _stroke("M10 -30 L-20 0 L10 30", c, width=width)


def chevron_right(c, width=W + 3):
    return _stroke("M-10 -30 L20 0 L-10 30", c, width=width)


def back_arrow(c):
    return group([_stroke("M30 0 H-28", c), _stroke("M-6 -24 L-30 0 L-6 24", c)])


def clock(c):
    return group([circle(0, 0, 32, fill="none", stroke=c, stroke_width=W - 2),
                  _stroke("M0 -17 V0 L12 9", c, width=W - 2)])


def video(c, hole="#000000"):
    """A screen with a play sign: watch a video."""
    return group([
        rect(-40, -28, 80, 56, 12, fill=c),
        path(rounded_polygon([(-9, -15), (17, 0), (-9, 15)], 3), fill=hole),
    ])


def gift(box, ribbon, lid=None, bow=None):
    """A present: box, lid and bow (colours)."""
    lid = lid or box
    bow = bow or ribbon
    return group([
        _stroke("M0 -24 C-8 -44 -34 -44 -28 -30 C-24 -22 -10 -24 0 -24", bow, width=7),
        _stroke("M0 -24 C8 -44 34 -44 28 -30 C24 -22 10 -24 0 -24", bow, width=7),
        rect(-34, -6, 68, 44, 6, fill=box),
        rect(-40, -24, 80, 22, 6, fill=lid),
        rect(-6, -24, 12, 62, 0, fill=ribbon),
    ])


def stroke_path(c, dot="#FFFFFF"):
    """A short traced path with its points: a move of the stroke."""
    pts = [(-34, 18), (-10, -20), (14, 18), (36, -20)]
    return group([
        polyline(pts, fill="none", stroke=c, stroke_width=9, stroke_linecap="round", stroke_linejoin="round"),
        *[circle(x, y, 8, fill=dot) for x, y in pts],
    ])


def finger(c, outline):
    """A pointing hand, the fingertip at (0, 0)."""
    shapes = [
        rect(-11, -2, 22, 70, 11),                              # index finger
        rect(9, 34, 20, 42, 10), rect(27, 40, 19, 40, 9.5),     # folded fingers
        rect(44, 46, 17, 36, 8.5),
        group(rect(-12, -8, 20, 46, 10), transform="translate(-22 66) rotate(-42)"),  # thumb
        rect(-18, 56, 79, 64, 24),                              # palm
    ]
    return group([group(shapes, fill=outline, stroke=outline, stroke_width=10, stroke_linejoin="round"),
                  group(shapes, fill=c)])
