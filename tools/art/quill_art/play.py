"""The play screen: the board's pieces (white, so the game's tints colour them), the
command buttons, the zoom controls, the digits and the result with its bonus box."""

import math

from . import figure as fg, icons, parts, style as st, text
from .registry import draws, draws_each
from .svg import Canvas, at, circle, crect, group, path, polyline, rect, star_points, rounded_polygon

# ---- Board pieces -----------------------------------------------------------------------
# White and nearly flat: the game multiplies them by its line, trace and point colours.


@draws("gam_gam_line_00")
def line_piece():
    # 1000 long so that scale x = distance / 1000; the height is the line width at zoom 100.
    cv = Canvas(fg.LINE_IMAGE_LENGTH, 18)
    cv.add(fg.line_piece())
    return cv


# The first of a doubled line's two tracings, drawn at the plain line's thickness over the
# pink line (4/3 as thick): a white thread down its middle, so most of the pink stays in view
# and the line still reads as one to trace again. Drawn over its whole width, the trace would
# leave a pink rim of a pixel or two and look like a plain line.
@draws("gam_gam_line_01")
def half_traced_line_piece():
    cv = Canvas(fg.LINE_IMAGE_LENGTH, 18)
    cv.add(fg.line_piece(fg.HALF_TRACED_CORE))
    return cv


@draws("gam_gam_dot")
def point_dot():
    cv = Canvas(64, 64)
    cv.add(fg.dot_piece())
    return cv


@draws("gam_gam_eff_00")
def point_ring():
    cv = Canvas(128, 128)
    glow = cv.blur(4)
    cv.add(circle(0, 0, 52, fill="none", stroke="#FFFFFF", stroke_width=10, opacity=0.55, filter=glow),
           circle(0, 0, 52, fill="none", stroke="#FFFFFF", stroke_width=5))
    return cv


@draws("gam_gam_arrow")
def arrow_piece():
    cv = Canvas(64, 64)
    cv.add(fg.arrow_piece())
    return cv


# ---- Digits -----------------------------------------------------------------------------

def digit_shape(n, size):
    return text.shape(str(n), size, family=st.FONT_DIGITS, bold=True)


@draws_each("com_num_a_")
def general_digit(n):
    # One size for all ten, the glyph centred, so any digit can sit in any place.
    cv = Canvas(100, 140)
    sh = digit_shape(n, 148)
    shadow = cv.shadow(blur=4, dy=5, opacity=0.55, color=st.INK0)
    cv.add(text.place(sh, 0, -2, fill="#FFFFFF", stroke=st.INK0, stroke_width=3, stroke_opacity=0.35,
                      paint_order="stroke", filter=shadow))
    return cv


@draws_each("gam_num_a_")
def move_digit(n):
    # Drawn at 2/3 over the figure's lines: 51 tall on the board, on a backing 63 tall.
    cv = Canvas(54, 96)
    cv.add(fg.move_digit_piece(n))
    return cv


# ---- Command buttons --------------------------------------------------------------------

def command_button(face, icon, ring=None):
    cv = Canvas(170, 170)
    cv.add(parts.command_face(cv, face, icon, ring))
    return cv


@draws("com_btn_00")
def stage_select_button():
    return command_button(parts.NAVY, icons.grid("#FFFFFF"))


@draws("com_btn_02")
def settings_button():
    return command_button(parts.NAVY, icons.gear("#FFFFFF", hole=parts.NAVY[1]))


@draws("com_btn_03")
def home_button():
    return command_button(parts.NAVY, icons.home("#FFFFFF"))


@draws("com_btn_04")
def undo_button():
    return command_button(parts.NAVY, icons.undo("#FFFFFF"))


@draws("com_btn_05")
def restart_button():
    return command_button(parts.NAVY, icons.restart("#FFFFFF"))


@draws("com_btn_06")
def hint_button():
    return command_button(parts.GOLD, icons.bulb("#FFFFFF", fill="#FFFFFF"))


@draws("com_btn_07")
def zoom_off_button():
    return command_button(parts.NAVY, icons.magnifier("#FFFFFF"))


@draws("com_btn_08")
def zoom_on_button():
    # The mode is on: a lit face and a ring, the view can be dragged.
    return command_button(parts.BLUE, icons.magnifier("#FFFFFF"), ring="#BFE0FF")


# ---- Zoom controls ----------------------------------------------------------------------

def zoom_plate(sign):
    cv = Canvas(100, 100)
    d = "M-18 0 H18" + (" M0 -18 V18" if sign > 0 else "")
    icon = path(d, stroke="#FFFFFF", stroke_width=11, stroke_linecap="round")
    cv.add(parts.raised_disc(cv, 40, parts.BLUE, depth=5, icon=parts.icon_shadowed(cv, icon, 0, 0, 1)))
    return cv


@draws("gam_updn_bd00")
def zoom_in_plate():
    return zoom_plate(+1)


@draws("gam_updn_bd01")
def zoom_out_plate():
    return zoom_plate(-1)


@draws("gam_updn_bd02")
def zoom_bar():
    # Vertical track between the plates' edges (628 and 818); the cursor runs from 80
    # below to 80 above the centre.
    cv = Canvas(44, 190)
    fill = cv.linear([(0, "#0A1030"), (1, "#1A2360")], 0, 0, 1, 0)
    cv.add(crect(0, 0, 26, 184, 13, fill=fill, stroke=st.RIM, stroke_width=3),
           *[line_tick(y) for y in range(-80, 81, 16)])
    return cv


def line_tick(y):
    w = 8 if y not in (-80, 0, 80) else 12
    return path(f"M{-w / 2} {y} H{w / 2}", stroke=st.MUTED, stroke_width=3, stroke_linecap="round", opacity=0.7)


@draws("gam_updn_dot")
def zoom_cursor():
    cv = Canvas(48, 48)
    cv.add(parts.raised_disc(cv, 18, parts.WHITE, depth=3,
                             icon=circle(0, 0, 7, fill=st.BLUE)))
    return cv


# ---- Counters ---------------------------------------------------------------------------

@draws("gam_turn_txt")
def move_counter_label():
    # The label sits at x 0 and the two half-size digits follow it at x 103 and 155: the
    # pill runs under both, the icon of a traced path stands in front of them.
    cv = Canvas(400, 84)
    fill = cv.linear([(0, "#18215A", 0.92), (1, "#0E1540", 0.92)])
    cv.add(rect(-128, -38, 326, 76, 38, fill=fill, stroke=st.RIM, stroke_width=3),
           at(icons.stroke_path(st.BLUE_LIGHT, dot="#FFFFFF"), -44, 0, 0.9),
           path("M46 -22 V22", stroke=st.RIM, stroke_width=3, stroke_linecap="round"))
    return cv


@draws("gam_hint_bd")
def hint_badge():
    cv = Canvas(92, 60)
    sh = cv.shadow(blur=3, dy=3, opacity=0.5)
    cv.add(crect(0, 0, 80, 48, 24, fill=st.PINK, stroke="#FFFFFF", stroke_width=4, filter=sh))
    return cv


# ---- Result -----------------------------------------------------------------------------

@draws("bns_eff_00")
def rays():
    # Turning rays behind the result and the daily reward; they fade out before the edge.
    cv = Canvas(900, 900)
    fade = cv.radial([(0, "#FFE49A", 0.85), (0.35, "#FFD15C", 0.45), (0.75, "#FFC53D", 0.12),
                      (1, "#FFC53D", 0)], 0, 0, 450, user=True)
    rays_d = []
    n = 16
    for i in range(n):
        a0 = math.radians(i * 360 / n - 5.5)
        a1 = math.radians(i * 360 / n + 5.5)
        r = 450
        rays_d.append(f"M0 0 L{r * math.cos(a0):.1f} {r * math.sin(a0):.1f} "
                      f"L{r * math.cos(a1):.1f} {r * math.sin(a1):.1f} Z")
    core = cv.radial([(0, "#FFFFFF", 0.55), (1, "#FFFFFF", 0)], 0, 0, 200, user=True)
    # Soft-edged, so the picture can ship at half size (the rays turn; a hard edge would only
    # flicker along its pixels anyway).
    cv.add(path(" ".join(rays_d), fill=fade, filter=cv.blur(2.5)), circle(0, 0, 200, fill=core))
    return cv


@draws("gam_clear_bd")
def clear_panel():
    # At (0, 32): the medallion at the top meets the rays at (0, 244); the OK button at
    # (0, -223) overlaps the lower edge; the bonus box opens in the middle.
    cv = Canvas(760, 620)
    cv.add(at(parts.panel(cv, 700, 500, r=56), 0, 30))
    # the figure, traced to the end
    pts = star_points(0, 0, 120, 120, n=5)
    star = [pts[i] for i in (0, 4, 8, 2, 6)]
    glow = cv.blur(10)
    trace = [fg.seg(star[i], star[(i + 1) % 5], color=st.BLUE, width=15) for i in range(5)]
    cv.add(at(group([group(trace, filter=glow, opacity=0.8), *trace,
                     *[fg.dot(p, r=17) for p in star]]), 0, 60))
    # medallion
    med = cv.linear([(0, st.GOLD_LIGHT), (0.55, st.GOLD), (1, st.GOLD_DARK)])
    sh = cv.shadow(blur=8, dy=6, opacity=0.5)
    cv.add(circle(0, -212, 86, fill=med, stroke="#FFFFFF", stroke_width=7, filter=sh),
           circle(0, -212, 70, fill="none", stroke="#FFFFFF", stroke_opacity=0.45, stroke_width=3),
           at(icons.star("#FFFFFF", r=46, filter=cv.shadow(blur=2, dy=3, opacity=0.35, color=st.GOLD_DARK)),
              0, -208))
    # sparkles and confetti
    for x, y, sc in [(-290, -150, 1), (295, -130, 0.8), (-250, 175, 0.7), (270, 185, 0.9), (-175, -90, 0.55),
                     (190, -80, 0.6)]:
        cv.add(at(_sparkle("#FFFFFF"), x, y, sc, opacity=0.9))
    for x, y, c, rot in [(-300, 40, st.PINK, 20), (305, 60, st.GOLD, -30), (-210, 250, st.BLUE_LIGHT, 50),
                         (220, -20, st.MINT, 10), (-120, -150, st.GOLD, -20), (130, 240, st.PINK, 35)]:
        cv.add(at(crect(0, 0, 22, 11, 4, fill=c), x, y, 1, rot=rot))
    return cv


def _sparkle(c):
    return path("M0 -22 C3 -6 6 -3 22 0 C6 3 3 6 0 22 C-3 6 -6 3 -22 0 C-6 -3 -3 -6 0 -22 Z", fill=c)


# Each plate fills the box it answers taps in (to within a few units for its shadow), so a
# tap that looks like it lands on the button does, and one beside it does not.

@draws("rev_ok_00")
def ok_button():
    # OK of the result: its box is 200 x 200 around (0, -223); the plate keeps as low as the
    # box allows, clear of the figure's lowest points above it.
    cv = Canvas(200, 200)
    cv.add(parts.raised_rect(cv, 190, 166, 46, parts.MINT, depth=12),
           parts.icon_shadowed(cv, icons.check("#FFFFFF", width=17), 0, -7, 1.3))
    return cv


@draws("rev_ok_01")
def no_button():
    # No of the review request: its box is 232 x 164 around (246, -424).
    cv = Canvas(232, 164)
    cv.add(parts.raised_rect(cv, 224, 150, 44, parts.GREY, depth=10),
           parts.icon_shadowed(cv, icons.cross("#FFFFFF", width=16), 0, -6, 1.0))
    return cv


@draws("rev_ok_02")
def yes_button():
    # Yes of the review request: its box is 408 x 164 around (-148, -424).
    cv = Canvas(408, 164)
    cv.add(parts.raised_rect(cv, 400, 150, 44, parts.MINT, depth=10),
           parts.icon_shadowed(cv, icons.check("#FFFFFF", width=17), 0, -6, 1.15))
    return cv


@draws_each("gam_boxbar_")
def bonus_progress(n):
    # n of 4 first clears towards the next bonus box; the box waits at the left end.
    cv = Canvas(560, 110)
    track = cv.linear([(0, "#0A1030"), (1, "#19225C")])
    cv.add(crect(40, 0, 440, 58, 29, fill=track, stroke=st.RIM, stroke_width=4))
    for i in range(4):
        x = -118 + i * 105
        if i < n:
            f = cv.linear([(0, st.GOLD_LIGHT), (1, st.GOLD_DARK)])
            cv.add(crect(x, 0, 96, 38, 19, fill=f),
                   path(f"M{x - 34} -11 H{x + 34}", stroke="#FFFFFF", stroke_opacity=0.5, stroke_width=4,
                        stroke_linecap="round"))
        else:
            cv.add(crect(x, 0, 96, 38, 19, fill="#FFFFFF", opacity=0.08))
    lit = n >= 4
    box = parts.raised_disc(cv, 46, parts.GOLD if lit else parts.PINK, depth=5,
                            icon=at(icons.gift("#FFFFFF", st.PINK if lit else st.GOLD, "#FFFFFF"), 0, 4, 0.72))
    cv.add(at(box, -222, -3))
    return cv


def _gift_colors(cv):
    return (cv.linear([(0, "#FF6B92"), (1, "#D6123F")]), cv.linear([(0, st.GOLD_LIGHT), (1, st.GOLD_DARK)]))


@draws("gam_box_00")
def bonus_box_body():
    # Body and lid share one 320 x 320 frame: at the same place they make a closed box.
    cv = Canvas(320, 320)
    body, gold = _gift_colors(cv)
    sh = cv.shadow(blur=6, dy=8, opacity=0.5)
    cv.add(group([rect(-112, -20, 224, 150, 14, fill=body),
                  rect(-20, -20, 40, 150, 0, fill=gold),
                  rect(-112, -20, 224, 18, 0, fill="#000000", opacity=0.18)], filter=sh))
    return cv


@draws("gam_box_01")
def bonus_box_lid():
    cv = Canvas(320, 320)
    body, gold = _gift_colors(cv)
    sh = cv.shadow(blur=6, dy=6, opacity=0.45)
    bow = [
        path("M0 -62 C-16 -108 -82 -112 -70 -76 C-62 -56 -26 -58 0 -62 Z", fill=gold, stroke=st.GOLD_DARK, stroke_width=5),
        path("M0 -62 C16 -108 82 -112 70 -76 C62 -56 26 -58 0 -62 Z", fill=gold, stroke=st.GOLD_DARK, stroke_width=5),
        circle(0, -62, 14, fill=gold, stroke=st.GOLD_DARK, stroke_width=4),
    ]
    cv.add(group([rect(-128, -64, 256, 52, 14, fill=body),
                  rect(-20, -64, 40, 52, 0, fill=gold),
                  path("M-112 -56 H112", stroke="#FFFFFF", stroke_opacity=0.35, stroke_width=5,
                       stroke_linecap="round")] + bow, filter=sh))
    return cv


@draws("gam_box_eff_00")
def bonus_box_glow():
    cv = Canvas(320, 320)
    g = cv.radial([(0, "#FFFFFF", 1), (0.3, "#FFF2B8", 0.8), (0.7, "#FFC53D", 0.25), (1, "#FFC53D", 0)], 0, 0, 160,
                  user=True)
    rays_d = []
    for i in range(12):
        a = math.radians(i * 30)
        b = math.radians(i * 30 + 7)
        rays_d.append(f"M0 0 L{150 * math.cos(a):.1f} {150 * math.sin(a):.1f} L{150 * math.cos(b):.1f} {150 * math.sin(b):.1f} Z")
    cv.add(circle(0, 0, 160, fill=g), path(" ".join(rays_d), fill="#FFFFFF", opacity=0.35))
    return cv


@draws("gam_box_bonus")
def bonus_item():
    # One hint: it flies to the hint button, so it wears the hint button's bulb.
    cv = Canvas(220, 220)
    glow = cv.radial([(0, "#FFF6CC", 0.9), (1, "#FFC53D", 0)], 0, 0, 110, user=True)
    cv.add(circle(0, 0, 108, fill=glow),
           parts.raised_disc(cv, 70, parts.GOLD, depth=7,
                             icon=parts.icon_shadowed(cv, icons.bulb_solid("#FFFFFF", glint=st.GOLD_LIGHT), 0, -2, 1.05)))
    badge = group([crect(0, 0, 96, 58, 29, fill=st.PINK, stroke="#FFFFFF", stroke_width=5),
                   text.place(text.shape("+1", 44, family=st.FONT_DIGITS), 0, 0, fill="#FFFFFF")],
                  filter=cv.shadow(blur=3, dy=3, opacity=0.5))
    cv.add(at(badge, 52, 62))
    return cv
