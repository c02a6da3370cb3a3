"""The title screen, its daily bonus panel and the review request."""

import math

from . import figure as fg, icons, parts, strings, style as st, text
from .registry import draws, draws_each
from .svg import Canvas, at, circle, crect, group, path, rect, rounded_polygon, star_points

# ---- Logo -------------------------------------------------------------------------------


@draws("tit_logo_a")
def logo():
    # The word mark (the game's name is not translated) over a stroke drawn through points.
    cv = Canvas(860, 400)
    word = text.shape("Quill", 230, family=st.FONT_LOGO, letter_spacing=4)
    fill = cv.linear([(0, "#FFFFFF"), (0.6, "#DDE9FF"), (1, "#9FC6FF")])
    glow = cv.glow(blur=18, color=st.BLUE, opacity=0.55)
    cy = -40
    cv.add(text.place(word, 0, cy, fill="none", stroke=st.INK0, stroke_width=22, stroke_linejoin="round",
                      stroke_opacity=0.9, filter=glow),
           text.place(word, 0, cy, fill=fill, stroke="#FFFFFF", stroke_width=2))
    # the stroke: a zigzag of moves under the word, blue where traced, ending at the pen
    pts = [(-330, 120), (-200, 160), (-70, 118), (60, 160), (190, 118), (320, 150)]
    traced = 4
    for i in range(len(pts) - 1):
        col = st.BLUE if i < traced else "#FFFFFF"
        cv.add(fg.seg(pts[i], pts[i + 1], color=col, width=14))
    for i, p in enumerate(pts):
        cv.add(fg.dot(p, held=(i == traced), r=17))
    return cv


@draws_each("tit_logo_b_")
def subtitle(code):
    cv = Canvas(780, 120)
    words = text.fit(strings.get("subtitle", code), 58, code, max_w=520)
    half = words.ink_w / 2 + 34
    cv.add(text.place(words, 0, 0, fill=st.TEXT, filter=cv.shadow(blur=3, dy=3, opacity=0.6, color=st.INK0)))
    for side in (-1, 1):
        a, b = (side * half, 0), (side * min(half + 110, 370), 0)
        cv.add(fg.seg(a, b, color=st.PINK, width=8), fg.dot(b, r=11))
    return cv


# ---- Play button --------------------------------------------------------------------------

@draws("tit_play")
def play_button():
    # 420 x 420 at (0, -100). The game writes the current stage in three full-size digits
    # at (-110..110, -150), that is 50 below the centre: that band stays a plain inset.
    cv = Canvas(420, 420)
    cv.add(parts.raised_rect(cv, 400, 400, 104, parts.BLUE, depth=14),
           crect(0, -7, 372, 372, 90, fill="none", stroke="#FFFFFF", stroke_opacity=0.35, stroke_width=5),
           crect(0, 50, 344, 154, 46, fill="#0B2A78", fill_opacity=0.45, stroke="#FFFFFF", stroke_opacity=0.18,
                 stroke_width=3),
           parts.icon_shadowed(cv, icons.play("#FFFFFF"), 8, -104, 1.45, opacity=0.4))
    return cv


# ---- Present box ----------------------------------------------------------------------------

def _gift(cv, due):
    if due:
        box = cv.linear([(0, "#FF6B92"), (1, "#D6123F")])
        lid = cv.linear([(0, "#FF86A7"), (1, "#EE2A58")])
        ribbon = cv.linear([(0, st.GOLD_LIGHT), (1, st.GOLD_DARK)])
    else:
        box = cv.linear([(0, "#59628F"), (1, "#3A4170")])
        lid = cv.linear([(0, "#6A74A3"), (1, "#4A5283")])
        ribbon = cv.linear([(0, "#9AA3CC"), (1, "#707AA8")])
    return icons.gift(box, ribbon, lid=lid, bow=ribbon)


@draws("tit_present_00")
def present_due():
    cv = Canvas(200, 200)
    # the plate fills the 200 x 200 box the present answers taps in
    cv.add(parts.raised_disc(cv, 90, parts.NAVY, depth=8))
    # the glow and its rays stay on the plate
    halo = cv.radial([(0, "#FFF2B0", 0.9), (0.55, st.GOLD, 0.35), (1, st.GOLD, 0)], 0, 0, 86, user=True)
    rays = []
    for i in range(12):
        a, b = math.radians(i * 30 - 6), math.radians(i * 30 + 6)
        rays.append(f"M0 0 L{82 * math.cos(a):.1f} {82 * math.sin(a):.1f} L{82 * math.cos(b):.1f} {82 * math.sin(b):.1f} Z")
    cv.add(circle(0, 0, 86, fill=halo), path(" ".join(rays), fill="#FFF6D0", opacity=0.3),
           at(group(_gift(cv, True), filter=cv.shadow(blur=4, dy=5, opacity=0.5)), 0, 2, 1.75))
    for x, y, s in [(-66, -58, 0.55), (70, -44, 0.45), (60, 66, 0.35)]:
        cv.add(at(path("M0 -22 C3 -6 6 -3 22 0 C6 3 3 6 0 22 C-3 6 -6 3 -22 0 C-6 -3 -3 -6 0 -22 Z", fill="#FFFFFF"),
                  x, y, s))
    return cv


@draws("tit_present_01")
def present_waiting():
    cv = Canvas(200, 200)
    cv.add(parts.raised_disc(cv, 90, parts.NAVY, depth=8))
    cv.add(at(group(_gift(cv, False), filter=cv.shadow(blur=4, dy=5, opacity=0.5)), 0, 2, 1.75))
    badge = parts.raised_disc(cv, 27, parts.NAVY, depth=3, icon=at(icons.clock("#FFFFFF"), 0, 0, 0.62))
    cv.add(at(badge, 56, 52))
    return cv


@draws("tit_present_time")
def countdown_plate():
    # At (383, -187); the game puts six quarter-size digits at x 298..468, in pairs for
    # hours, minutes and seconds, so the colons stand between the pairs at -35.5 and 35.5.
    cv = Canvas(240, 64)
    fill = cv.linear([(0, "#141C4E"), (1, "#0A1032")])
    cv.add(crect(0, 0, 232, 54, 27, fill=fill, stroke=st.RIM, stroke_width=3,
                 filter=cv.shadow(blur=3, dy=3, opacity=0.5)))
    for x in (-35.5, 35.5):
        cv.add(circle(x, -7, 3.6, fill=st.MUTED), circle(x, 7, 3.6, fill=st.MUTED))
    return cv


# ---- Daily bonus -------------------------------------------------------------------------
# Panel at (0, 82) spanning about -488..652; the reward and the rays at (0, 200); the
# video button at (4, -136) and the take button at (4, -366), both 400 x 200.

@draws("tit_bonus_bd")
def bonus_panel():
    cv = Canvas(880, 1180)
    cv.add(at(parts.panel(cv, 860, 1110, r=60), 0, 20))
    # the reward sits on a soft spotlight, 118 above the panel's centre
    spot = cv.radial([(0, "#3548B8", 0.8), (1, "#3548B8", 0)], 0, -118, 330, user=True)
    cv.add(circle(0, -118, 330, fill=spot))
    # header: the present, lifted over the top edge
    cv.add(at(parts.raised_disc(cv, 82, parts.PINK, depth=8,
                                icon=at(group(_gift(cv, True), filter=cv.shadow(blur=2, dy=3, opacity=0.4)), 0, 2, 1.05)),
              0, -500))
    for x, y, s in [(-150, -500, 0.7), (150, -490, 0.55), (-330, -400, 0.5), (335, -380, 0.6)]:
        cv.add(at(path("M0 -22 C3 -6 6 -3 22 0 C6 3 3 6 0 22 C-3 6 -6 3 -22 0 C-6 -3 -3 -6 0 -22 Z", fill=st.GOLD_LIGHT),
                  x, y, s))
    # a line between the reward and the choices
    cv.add(path("M-330 100 H330", stroke="#FFFFFF", stroke_opacity=0.1, stroke_width=3, stroke_linecap="round"))
    return cv


def _bonus_button(face, icon_el, label=None):
    cv = Canvas(400, 200)
    cv.add(parts.raised_rect(cv, 380, 176, 52, face, depth=12))
    if label is None:
        cv.add(parts.icon_shadowed(cv, icon_el, 0, -6, 1.3))
    else:
        sh = text.shape(label, 84, family=st.FONT_DIGITS)
        cv.add(parts.icon_shadowed(cv, icon_el, -70, -6, 1.25),
               text.place(sh, 78, -8, fill="#FFFFFF", filter=cv.shadow(blur=2, dy=3, opacity=0.35, color=st.INK0)))
    return cv


@draws("tit_bonus_btn_00")
def bonus_video_button():
    # Watch a video, get twice the hints.
    return _bonus_button(("#A88BFF", "#6E46F0", "#4425A8"), icons.video("#FFFFFF", hole="#6E46F0"), label="×2")


@draws("tit_bonus_btn_01")
def bonus_take_button():
    return _bonus_button(parts.MINT, icons.check("#FFFFFF", width=16))


def _reward(count):
    cv = Canvas(440, 320)
    bulb = parts.raised_disc(cv, 104, parts.GOLD, depth=10,
                             icon=parts.icon_shadowed(cv, icons.bulb_solid("#FFFFFF", glint=st.GOLD_LIGHT), 0, -4, 1.55))
    sh = text.shape(f"×{count}", 110, family=st.FONT_DIGITS)
    cv.add(at(bulb, -72, 0),
           text.place(sh, 128, 14, fill="none", stroke=st.INK0, stroke_width=14, stroke_linejoin="round",
                      stroke_opacity=0.85),
           text.place(sh, 128, 14, fill="#FFFFFF"))
    return cv


@draws("tit_bonus_hint_00")
def bonus_two_hints():
    return _reward(2)


@draws("tit_bonus_hint_01")
def bonus_four_hints():
    return _reward(4)


# ---- Review request ----------------------------------------------------------------------
# Panel at (0, 0); yes (rev_ok_02, 408 x 164) at (-148, -424) and no (rev_ok_01, 232 x 164)
# at (246, -424) lie on its lower part, so their captions are part of the panel, above them.

@draws_each("rev_bd_")
def review_panel(code):
    cv = Canvas(940, 1200)
    cv.add(at(parts.panel(cv, 920, 1160, r=60), 0, 0))
    title = text.fit(strings.get("rev_title", code), 62, code, max_w=800)
    cv.add(text.place(title, 0, -486, fill="#FFFFFF"))
    # five stars, and the five hints they bring
    for i in range(5):
        x = (i - 2) * 118
        y = -340 + (abs(i - 2) * 14)
        cv.add(at(path(rounded_polygon(star_points(0, 0, 50, 24), 4),
                       fill=cv.linear([(0, st.GOLD_LIGHT), (1, st.GOLD_DARK)]), stroke="#FFF3C8", stroke_width=3,
                       filter=cv.shadow(blur=3, dy=4, opacity=0.45)), x, y))
    gift = parts.raised_disc(cv, 58, parts.GOLD, depth=6,
                             icon=parts.icon_shadowed(cv, icons.bulb_solid("#FFFFFF", glint=st.GOLD_LIGHT), 0, -3, 0.85))
    plus = text.shape("+5", 64, family=st.FONT_DIGITS)
    cv.add(at(gift, -60, -190), text.place(plus, 60, -192, fill="#FFFFFF"))
    body = text.fit(strings.get("rev_body", code), 46 if code == 0 else 44, code, max_w=800, max_h=300, width=800,
                    bold=False, spacing=1.15)
    cv.add(text.path_at_center(body, 0, 30, fill=st.TEXT))
    for key, x, w in [("rev_yes", -148, 380), ("rev_no", 246, 220)]:
        lbl = text.fit(strings.get(key, code), 38, code, max_w=w)
        cv.add(text.place(lbl, x, 300, fill=st.MUTED))
    return cv
