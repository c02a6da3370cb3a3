"""The board's pieces and the figures made of them. The pieces (line, point, arrowhead, move
digit) are drawn here once: play.py ships them white as the pictures the game tints, and the
how-to panels compose the same drawings as the board shows them, tinted, at the board's sizes
and in its layers, so a lesson looks like the board it teaches. The simpler strokes further
down (seg, dot, figure) serve the logo, the icon and the other small emblems."""

import math

from . import style as st, text
from .svg import at, circle, crect, fmt, group, line, path, rect

# ---- The pieces, white, in their own images' frames ------------------------------------------

LINE_IMAGE_LENGTH = 1000  # the line picture's length: the game stretches it by distance / 1000
LINE_CORE = 16            # the plain line's solid core: the line width at zoom 100
HALF_TRACED_CORE = 6      # the thread of a doubled line traced once (see play.py)

# The arrowhead at scale 1: 58 across the line (62 with its edge), pointing along +x.
ARROW_D = "M25 0 L-19 -29 L-10 0 L-19 29 Z"

DOT_BODY = "#CDD2E6"  # the point's slightly grey body inside its white ring


def _multiply(colour, tint):
    """colour x tint, channel by channel, as the game's tint applies to a piece."""
    a = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(tint[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x * y / 255):02X}" for x, y in zip(a, b))


def line_piece(core=LINE_CORE, tint="#FFFFFF"):
    """A solid core with a hard edge and a thin fringe: a doubled line (4/3 as thick) shows
    its extra width even where a colour-blind eye loses the pink."""
    return [rect(-500, -core / 2, 1000, core, 0, fill=tint),
            rect(-500, -core / 2 - 1, 1000, core + 2, 0, fill=tint, opacity=0.3)]


def dot_piece(tint="#FFFFFF"):
    """A slightly grey body inside a white ring: tinted, the ring stays the lightest part, so
    the held (red) point shows a bright edge round a darker body and differs from the others
    in lightness and pattern, not only in hue."""
    return [circle(0, 0, 30, fill=tint, opacity=0.25),
            circle(0, 0, 26, fill=tint),
            circle(0, 0, 19, fill=_multiply(DOT_BODY, tint)),
            circle(0, 0, 9, fill=tint)]


def arrow_piece():
    """A filled arrowhead with a dark edge, so it reads on a white, pink or blue line."""
    return path(ARROW_D, fill="#FFFFFF", stroke=st.INK0, stroke_width=6, stroke_linejoin="round",
                paint_order="stroke")


def move_digit_piece(n):
    """A condensed bold digit 76 tall on a dark backing that fills the 54-wide image, so the
    two digits of a number (54 apart in the image) join into one pill."""
    sh = text.shape(str(n), 104, family=st.FONT_BOARD_DIGITS, bold=True)
    return [crect(0, 0, 54, 94, 14, fill=st.INK0, opacity=0.88), text.place(sh, 0, 0, fill="#FFFFFF")]


# ---- The board's way of placing them (puzzle/quill_obj.cpp) -----------------------------------
# Tints, sizes and layers as the game draws a figure at zoom s.

TINT_PINK = st.PINK      # doubled lines (255, 34, 87)
TINT_TRACE = st.BLUE     # the trace (34, 138, 255)
TINT_FINGER = st.VIOLET  # the finger line (140, 100, 255) at 60 %
TINT_HELD = "#FF0000"    # the held point
DOUBLED_THICKNESS = 4 / 3
DOT_REST, DOT_PULSE = 0.8, 1.3
ARROW_AT = (0.35, 0.65)
NUMBER_SIZE, NUMBER_DIGIT_OFFSET = 2 / 3, 18


def board_segment(a, b, s=1.0, thickness=1.0, core=LINE_CORE, tint="#FFFFFF", opacity=1):
    """The line picture stretched from a to b, as the game places a segment."""
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    ang = math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))
    t = (f"translate({fmt((a[0] + b[0]) / 2)} {fmt((a[1] + b[1]) / 2)}) rotate({fmt(ang)}) "
         f"scale({length / LINE_IMAGE_LENGTH:.5f} {fmt(s * thickness)})")
    return group(line_piece(core, tint), transform=t, opacity=opacity if opacity != 1 else None)


def board_dot(p, s=1.0, held=False, size=DOT_REST):
    return at(dot_piece(TINT_HELD if held else "#FFFFFF"), p[0], p[1], s * size)


def board_arrows(a, b, s=1.0):
    ang = math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))
    return group([at(arrow_piece(), a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, s, rot=ang)
                  for t in ARROW_AT])


def board_number(n, a, b, s=1.0):
    """Move number n at the middle of its segment a-b: one digit, or tens left and ones right."""
    x, y = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    digits = [(n % 10, 0)] if n < 10 else [(n % 10, NUMBER_DIGIT_OFFSET), (n // 10 % 10, -NUMBER_DIGIT_OFFSET)]
    return group([at(move_digit_piece(d), x + dx * s, y, s * NUMBER_SIZE) for d, dx in digits])


def board(points, lines, trace=(), held=None, finger=None, numbers=(), s=1.0):
    """A figure as the board draws it. points: name -> (x, y); lines: (a, b, type) with the
    stage file's types (1 and 3 one-way from a to b, 2 and 3 doubled); trace: the moves made,
    as pairs of names; held: the point held; finger: where the finger is, drawn from held;
    numbers: (n, a, b), move n to be drawn from a to b. Layers as on the board: lines, trace,
    finger line, points, then arrows and numbers on top."""
    out = []
    doubled = set()
    for a, b, kind in lines:
        is_doubled = kind in (2, 3)
        if is_doubled:
            doubled.add(frozenset((a, b)))
        out.append(board_segment(points[a], points[b], s, DOUBLED_THICKNESS if is_doubled else 1,
                                 tint=TINT_PINK if is_doubled else "#FFFFFF"))
    seen = set()
    for a, b in trace:
        key = frozenset((a, b))
        first_of_two = key in doubled and key not in seen
        seen.add(key)
        out.append(board_segment(points[a], points[b], s, core=HALF_TRACED_CORE if first_of_two else LINE_CORE,
                                 tint="#FFFFFF" if first_of_two else TINT_TRACE))
    if finger and held:
        out.append(board_segment(points[held], finger, s, tint=TINT_FINGER, opacity=0.6))
    for name, p in points.items():
        out.append(board_dot(p, s, held=name == held))
    for a, b, kind in lines:
        if kind in (1, 3):
            out.append(board_arrows(points[a], points[b], s))
    for n, a, b in numbers:
        out.append(board_number(n, points[a], points[b], s))
    return group(out)


# ---- Simple strokes for emblems ---------------------------------------------------------------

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
