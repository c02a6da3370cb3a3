"""What stays on every screen: the shutter, the background and its veil, the rising
squares, the house-ad banners and the how-to panels."""

import math
import random

from . import figure as fg, icons, parts, strings, style as st, text
from .registry import draws, draws_each
from .svg import Canvas, at, circle, crect, group, line, path, rect, rounded_polygon, star_points

# ---- Background -------------------------------------------------------------------------
# Drawn at scale v = max(1, 0.5625 / aspect): 1480 x 1960 covers 1440 x 1920 (3:4) at v = 1
# and 1080 x 2520 (9:21) at v = 1.3125.


# The sky behind the board is darker than the icon's: a pink doubled line, which a red-blind
# eye sees as a dim olive, must still stand out from it (docs/art/colour-vision.png).
SKY_BOARD = (("#0B133E", "#070B24", "#030514"), 0.2, 0.12)
SKY_ICON = (("#16205A", "#0D1438", "#070B20"), 0.45, 0.3)


def night_sky(cv, w, h, seed, stars=160, look=SKY_BOARD, big_stars=False):
    (top, mid, bottom), glow_a, low_a = look
    sky = cv.linear([(0, top), (0.45, mid), (1, bottom)])
    glow = cv.radial([(0, "#3A3F9E", glow_a), (1, "#3A3F9E", 0)], 0, -h * 0.28, w * 0.55, user=True)
    low = cv.radial([(0, "#1B3A8A", low_a), (1, "#1B3A8A", 0)], 0, h * 0.42, w * 0.6, user=True)
    out = [crect(0, 0, w, h, 0, fill=sky), crect(0, 0, w, h, 0, fill=glow), crect(0, 0, w, h, 0, fill=low)]
    rnd = random.Random(seed)
    dots = []
    for _ in range(stars):
        x, y = rnd.uniform(-w / 2, w / 2), rnd.uniform(-h / 2, h / 2)
        r = rnd.choice([1.2, 1.5, 1.8, 2.4])
        a = round(rnd.uniform(0.12, 0.42), 2)
        if big_stars:
            # The board's sky ships at half size: a star under two of its pixels across would blur
            # to a smudge. Drawn wider and fainter, it keeps the light it gives.
            r, a = r * 2, round(a / 2.2, 3)
        dots.append(circle(x, y, r, fill="#FFFFFF", opacity=a))
    out.append(group(dots))
    return out


@draws("com_back_00")
def background():
    cv = Canvas(1480, 1960)
    cv.add(night_sky(cv, 1480, 1960, seed=11, big_stars=True))
    # a faint grid of points, like paper for figures
    pts = []
    for y in range(-960, 961, 80):
        for x in range(-720, 721, 80):
            pts.append(circle(x, y, 2.2, fill="#FFFFFF"))
    cv.add(group(pts, opacity=0.05))
    vign = cv.radial([(0.55, "#000000", 0), (1, "#000000", 0.45)], 0, 0, 1200, user=True)
    cv.add(crect(0, 0, 1480, 1960, 0, fill=vign))
    return cv


@draws("com_back_01")
def veil():
    # Drawn at scale (3, 2): 520 x 1320 covers 1560 x 2640.
    cv = Canvas(520, 1320)
    cv.add(crect(0, 0, 520, 1320, 0, fill="#04071A", opacity=0.74))
    return cv


# ---- Shutter ----------------------------------------------------------------------------
# Closed, the halves stand at x = -/+480 v, scaled by v: each is 1000 wide, so together
# they span -980 v to +980 v. The seam falls exactly on x = 0 at every v: the right half
# (drawn on top) keeps its outer 20 units clear, and the medallion is cut there in two.

SHUTTER_W, SHUTTER_H = 1000, 1960


def shutter_half(side):
    cv = Canvas(SHUTTER_W, SHUTTER_H)
    seam = 480 * (1 if side < 0 else -1)  # local x of the screen centre when closed
    body = cv.linear([(0, "#1C2870"), (0.5, "#111A4C"), (1, "#0A1032")])
    lx0 = -500 if side < 0 else -480
    lx1 = 500 if side < 0 else 500
    face = []
    face.append(rect(lx0, -SHUTTER_H / 2, lx1 - lx0, SHUTTER_H, 0, fill=body))
    # diagonal weave of faint lines
    weave = []
    for k in range(-30, 31):
        x = k * 70
        weave.append(f"M{x - 1000} {-1000} L{x + 1000} {1000}")
        weave.append(f"M{x + 1000} {-1000} L{x - 1000} {1000}")
    face.append(path(" ".join(weave), stroke="#FFFFFF", stroke_opacity=0.035, stroke_width=2))
    # the meeting edge: a lit rim
    edge = seam - 6 * (1 if side < 0 else -1)
    face.append(path(f"M{edge} {-SHUTTER_H / 2} V{SHUTTER_H / 2}", stroke=st.BLUE_LIGHT,
                     stroke_opacity=0.55, stroke_width=5))
    face.append(path(f"M{seam - 26 * (1 if side < 0 else -1)} {-SHUTTER_H / 2} V{SHUTTER_H / 2}",
                     stroke="#FFFFFF", stroke_opacity=0.08, stroke_width=3))
    clip = cv.clip(rect(lx0, -SHUTTER_H / 2, lx1 - lx0, SHUTTER_H))
    medallion = at(shutter_medallion(cv), seam, 0)
    cv.add(group(face, clip_path=clip), group(medallion, clip_path=cv.clip(
        rect(-500 if side < 0 else seam, -SHUTTER_H / 2, (seam + 500) if side < 0 else (500 - seam),
             SHUTTER_H))))
    return cv


def shutter_medallion(cv):
    ring = cv.linear([(0, "#2C3C9A"), (1, "#141C52")])
    pts = star_points(0, 0, 92, 92, n=5)
    star = [pts[i] for i in (0, 4, 8, 2, 6)]  # a five-point star in one stroke
    lines = [(star[i], star[(i + 1) % 5]) for i in range(5)]
    return group([
        circle(0, 0, 170, fill=ring, stroke=st.RIM, stroke_width=6),
        circle(0, 0, 150, fill="none", stroke="#FFFFFF", stroke_opacity=0.12, stroke_width=3),
        *[fg.seg(a, b, width=13) for a, b in lines[:2]],
        *[fg.seg(a, b, color=st.BLUE, width=13) for a, b in lines[2:]],
        *[fg.dot(p, r=15) for p in star],
    ])


@draws("com_shutter00")
def shutter_left():
    return shutter_half(-1)


@draws("com_shutter01")
def shutter_right():
    return shutter_half(+1)


# ---- Rising squares ---------------------------------------------------------------------
# Drawn additively at half alpha behind everything: soft and few in colour.

@draws_each("com_suq_")
def rising_square(n):
    size, color, rot = [(34, st.BLUE_LIGHT, 0), (48, "#A98BFF", 45), (24, "#FFFFFF", 20)][n]
    cv = Canvas(64, 64)
    glow = cv.blur(2)
    sq = crect(0, 0, size, size, size * 0.22, fill=color, fill_opacity=0.07, stroke=color,
               stroke_opacity=0.38, stroke_width=2.5)
    cv.add(at(group([group(sq, filter=glow, opacity=0.6), sq]), 0, 0, 1, rot=rot))
    return cv


# ---- House-ad banners -------------------------------------------------------------------
# 710 x 170 at (0, -800): NN = language + 10 x banner. Two other apps of ours.

AD_APPS = [
    {"key": "ad0", "from": "#18B98A", "to": "#0B7A8C", "accent": "#0B7A8C"},
    {"key": "ad1", "from": "#7A52F0", "to": "#3726A6", "accent": "#3726A6"},
]


def ad_icon_pipes(cv):
    bg = cv.linear([(0, "#E9FFF6"), (1, "#B6F2DC")])
    pipe = "#1B8F8F"
    return group([
        crect(0, 0, 124, 124, 30, fill=bg),
        path("M-44 22 H-6 A16 16 0 0 0 10 6 V-30", fill="none", stroke=pipe, stroke_width=16, stroke_linecap="round"),
        path("M44 22 H22", fill="none", stroke=pipe, stroke_width=16, stroke_linecap="round"),
        *[at(circle(0, -16, 11, fill="#FF6FA0"), 12, -30, 1, rot=a) for a in range(0, 360, 72)],
        circle(12, -30, 9, fill="#FFD24A"),
        path("M-12 46 C-4 30 10 30 18 46", fill="none", stroke="#3FBF6F", stroke_width=7, stroke_linecap="round"),
    ])


def ad_icon_stars(cv):
    bg = cv.linear([(0, "#2A1B6E"), (1, "#120B3A")])
    tile = "#4B37B8"
    parts_ = [crect(0, 0, 124, 124, 30, fill=bg)]
    for i, (x, y) in enumerate([(-30, -30), (0, -30), (30, -30), (-30, 0), (30, 0), (-30, 30), (0, 30), (30, 30)]):
        parts_.append(crect(x, y, 26, 26, 6, fill=tile))
    parts_.append(at(icons.star(st.GOLD, r=16), 0, 0))
    parts_.append(at(icons.star("#FFFFFF", r=8), -30, -30))
    parts_.append(at(icons.star("#FFFFFF", r=8), 30, 30))
    return group(parts_)


@draws_each("com_ad_")
def ad_banner(nn):
    code, banner = nn % 10, nn // 10
    app = AD_APPS[banner]
    cv = Canvas(710, 170)
    fill = cv.linear([(0, app["from"]), (1, app["to"])], 0, 0, 1, 1)
    sh = cv.shadow(blur=5, dy=5, opacity=0.45)
    cv.add(crect(0, 0, 700, 156, 34, fill=fill, stroke="#FFFFFF", stroke_opacity=0.85, stroke_width=4, filter=sh),
           crect(0, -2, 684, 140, 28, fill="none", stroke="#FFFFFF", stroke_opacity=0.15, stroke_width=2))
    icon = ad_icon_pipes(cv) if banner == 0 else ad_icon_stars(cv)
    cv.add(at(group(icon, filter=cv.shadow(blur=3, dy=3, opacity=0.35)), -272, 0))
    # name over pitch, the pair centred on the banner's height
    name = text.shape(strings.get(app["key"] + "_name", 0), 42, 0)
    pitch = text.fit(strings.get(app["key"] + "_pitch", code), 27, code, max_w=380, max_h=74, width=380,
                     align="left", bold=False, spacing=0.92)
    gap = 8
    top = -(name.ink_h + gap + pitch.logical[1]) / 2
    cv.add(text.place_left(name, -192, top + name.ink_h / 2, fill="#FFFFFF"),
           text.path_at(pitch, -192 - pitch.ink[0], top + name.ink_h + gap - (pitch.ink[1] * 0.35), fill="#FFFFFF",
                        fill_opacity=0.92))
    get = text.fit(strings.get("ad_get", code), 32, code, max_w=92)
    cv.add(crect(268, 0, 118, 64, 32, fill="#FFFFFF", filter=cv.shadow(blur=2, dy=3, opacity=0.3)),
           text.place(get, 268, 0, fill=app["accent"]))
    return cv


# ---- How-to panels ----------------------------------------------------------------------
# gam_how_NN, NN = panel + 10 x language; drawn at (0, 0) and opened by horizontal scale.

HOW_W, HOW_H = 900, 1300
DIAGRAM = (0, -210, 780, 540)  # centre x, centre y, width, height of the picture area


@draws_each("gam_how_")
def how_to_panel(nn):
    panel_no, code = nn % 10, nn // 10
    cv = Canvas(HOW_W, HOW_H)
    cv.add(parts.panel(cv, 880, 1280, r=56))
    title = text.fit(strings.get(f"how_title_{panel_no}", code), 64, code, max_w=760)
    cv.add(text.place(title, 0, -555, fill="#FFFFFF"))
    dx, dy, dw, dh = DIAGRAM
    inset = cv.linear([(0, "#080D27"), (1, "#0E1536")])
    cv.add(crect(dx, dy, dw, dh, 36, fill=inset, stroke="#000000", stroke_opacity=0.25, stroke_width=3),
           at(HOW_DIAGRAMS[panel_no](cv, code), dx, dy))
    body = text.fit(strings.get(f"how_body_{panel_no}", code), 48 if code == 0 else 46, code, max_w=760,
                    max_h=330, width=760, bold=False, spacing=1.15)
    cv.add(text.path_at_center(body, 0, 250, fill=st.TEXT))
    # which of the six this is
    for i in range(6):
        x = (i - 2.5) * 34
        cv.add(circle(x, 440, 9 if i == panel_no else 7,
                      fill=st.BLUE if i == panel_no else "#FFFFFF", fill_opacity=1 if i == panel_no else 0.22))
    tap = text.fit(strings.get("tap_to_continue", code), 34, code, max_w=600, bold=False)
    cv.add(text.place(tap, 0, 548, fill=st.MUTED))
    return cv


# The figures are the board's own (figure.board): the same line, point, arrowhead and move
# digit pictures, tinted and layered as the play screen draws them at zoom 100, with the play
# screen's own buttons; only the marks that explain (the start ring, the finger, the check and
# cross, the step labels) are the panel's.

def _button(cv, face, icon, scale, ring=None):
    return at(parts.command_face(cv, face, icon, ring), 0, 0, scale)


def _label(key, code, x, y, size=34, fill=st.TEXT):
    return text.place(text.fit(strings.get(key, code), size, code, max_w=300), x, y, fill=fill)


def _step_label(n, x, y):
    """A plain numeral beside a traced line: which move it was (not a board piece)."""
    return text.place(text.shape(str(n), 40, family=st.FONT_DIGITS), x, y, fill=st.BLUE_LIGHT)


def diagram_start(cv, code):
    p = {"A": (-130, 170), "B": (130, 170), "C": (130, -30), "D": (-130, -30), "E": (0, -170)}
    lines = [(a, b, 0) for a, b in [("A", "B"), ("B", "C"), ("C", "D"), ("D", "A"), ("D", "E"), ("E", "C"),
                                    ("A", "C"), ("B", "D")]]
    d, e = p["D"], p["E"]
    tip = (d[0] + (e[0] - d[0]) * 0.6, d[1] + (e[1] - d[1]) * 0.6)
    return group([
        circle(p["A"][0], p["A"][1], 42, fill="none", stroke="#FFFFFF", stroke_width=5, opacity=0.6),
        fg.board(p, lines, trace=[("A", "B"), ("B", "C"), ("C", "D")], held="D", finger=tip),
        at(icons.finger("#FFFFFF", st.INK0), tip[0], tip[1], 1.2, rot=-10),
    ])


def diagram_undo(cv, code):
    p = {"A": (-150, 30), "B": (0, -140), "C": (150, 30)}
    lines = [("A", "B", 0), ("B", "C", 0), ("C", "A", 0)]
    # the move just taken back, as a fading trace, and the way back to the held point
    undone = fg.board_segment(p["B"], p["C"], tint=fg.TINT_TRACE, opacity=0.3)
    back = path("M118 -72 C 92 -150 44 -176 14 -160", fill="none", stroke=st.GOLD, stroke_width=8,
                stroke_linecap="round")
    head = path(rounded_polygon([(-6, -170), (26, -178), (14, -146)], 3), fill=st.GOLD)
    out = [at(group([fg.board(p, lines), undone, fg.board(p, [], trace=[("A", "B")], held="B"), back, head]), 0, -30)]
    for x, icon, key in [(-150, icons.undo, "label_undo"), (150, icons.restart, "label_restart")]:
        out += [at(_button(cv, parts.NAVY, icon("#FFFFFF"), 0.72), x, 150), _label(key, code, x, 230)]
    return group(out)


def diagram_oneway(cv, code):
    # along the arrows the move is taken; against them the finger line goes nowhere
    out = []
    for x, ok in [(-195, True), (195, False)]:
        p = {"A": (x - 140, -60), "B": (x + 140, -60)}
        if ok:
            out.append(fg.board(p, [("A", "B", 1)], trace=[("A", "B")], held="B"))
        else:
            tip = (x - 82, -60)
            out += [fg.board(p, [("A", "B", 1)], held="B", finger=tip),
                    at(icons.finger("#FFFFFF", st.INK0), tip[0], tip[1] + 4, 0.9, rot=18)]
        face = parts.MINT if ok else parts.PINK
        out.append(at(parts.raised_disc(cv, 44, face, depth=5,
                                        icon=at((icons.check if ok else icons.cross)("#FFFFFF", width=15), 0, 0, 0.8)),
                      x, 165))
    return group(out)


def diagram_double(cv, code):
    # untouched, traced once (the white thread), traced twice: the board's three looks
    out = []
    for i in range(3):
        cx = -262 + i * 262
        p = {"A": (cx - 70, -40), "B": (cx + 70, -40)}
        out.append(fg.board(p, [("A", "B", 2)], trace=[("A", "B"), ("B", "A")][:i], s=1.2))
        if i == 0:
            out.append(text.place(text.shape("×2", 52, family=st.FONT_DIGITS), cx, 75, fill=st.PINK_LIGHT))
        else:
            out.append(fg.badge_number(i, cx, 75, color=st.BLUE if i == 2 else st.GREY, r=28))
        if i < 2:
            out.append(at(icons.chevron_right(st.MUTED, width=12), cx + 131, -40, 0.5))
    return group(out)


def diagram_numbered(cv, code):
    p = {"A": (-170, 130), "B": (-170, -130), "C": (170, -130), "D": (170, 130)}
    lines = [("A", "B", 0), ("B", "C", 0), ("C", "D", 0), ("D", "A", 0)]
    tip = (170, -90)
    return group([
        fg.board(p, lines, trace=[("A", "B"), ("B", "C")], held="C", finger=tip, numbers=[(3, "C", "D")]),
        at(icons.finger("#FFFFFF", st.INK0), tip[0], tip[1], 0.9, rot=-70),
        _step_label(1, -222, 0),
        _step_label(2, 0, -180),
    ])


def diagram_hint_zoom(cv, code):
    out = []
    # hint: the answer's first moves drawn for the player
    p = {"A": (-300, 90), "B": (-250, -70), "C": (-120, 60), "D": (-230, 160)}
    kite = [("A", "B", 0), ("B", "C", 0), ("C", "D", 0), ("D", "A", 0), ("B", "D", 0)]
    out += [fg.board(p, kite, trace=[("A", "B"), ("B", "C")], held="C", s=0.8),
            at(_button(cv, parts.GOLD, icons.bulb("#FFFFFF", fill="#FFFFFF"), 0.62), -310, -185),
            _label("label_hint", code, -210, 232, size=32)]
    # zoom: a large figure, drawn bigger inside the lens
    lens_c = (200, 10)
    clip = cv.clip(circle(lens_c[0], lens_c[1], 122))
    q = {"A": (-48, -52), "B": (40, -80), "C": (82, 8), "D": (22, 76), "E": (-50, 56), "F": (-78, 2)}
    big = fg.board({k: (lens_c[0] + x, lens_c[1] + y) for k, (x, y) in q.items()},
                   [(a, b, 0) for a, b in [("A", "B"), ("B", "C"), ("C", "D"), ("D", "E"), ("E", "A"), ("A", "C"),
                                           ("E", "F"), ("F", "A")]],
                   trace=[("E", "F")], held="F", s=1.3)
    out += [circle(lens_c[0], lens_c[1], 122, fill="#070B24"),
            group(big, clip_path=clip),
            circle(lens_c[0], lens_c[1], 122, fill="none", stroke="#FFFFFF", stroke_width=10),
            path(f"M{lens_c[0] + 88} {lens_c[1] + 88} L{lens_c[0] + 142} {lens_c[1] + 142}", stroke="#FFFFFF",
                 stroke_width=18, stroke_linecap="round"),
            at(_button(cv, parts.BLUE, icons.magnifier("#FFFFFF"), 0.62, ring="#BFE0FF"), 60, -185),
            _label("label_zoom", code, 210, 232, size=32)]
    return group(out)


HOW_DIAGRAMS = [diagram_start, diagram_undo, diagram_oneway, diagram_double, diagram_numbered, diagram_hint_zoom]
