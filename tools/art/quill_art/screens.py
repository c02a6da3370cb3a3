"""The stage select and settings screens, the advertising stand-in's placeholder and the
application icon."""

import math

from . import figure as fg, icons, overlays, parts, strings, style as st, text
from .registry import draws, draws_each
from .svg import Canvas, at, circle, crect, group, path, rect, rounded_polygon, star_points

# ---- Title plates and navigation -----------------------------------------------------------
# The plates stand at (50, 700), right of the back button at (-350, 700), which shakes out
# to x -420: 520 wide keeps them clear of it.


def title_plate(icon_el):
    cv = Canvas(520, 160)
    fill = cv.linear([(0, "#2B3A8F"), (1, "#1A2466")])
    cv.add(crect(0, 0, 500, 128, 64, fill=fill, stroke=st.RIM, stroke_width=5,
                 filter=cv.shadow(blur=5, dy=6, opacity=0.5)),
           crect(0, 0, 482, 110, 55, fill="none", stroke="#FFFFFF", stroke_opacity=0.08, stroke_width=3))
    for side in (-1, 1):
        a, b = (side * 92, 0), (side * 196, 0)
        cv.add(fg.seg(a, b, color=st.BLUE if side < 0 else "#FFFFFF", width=9),
               fg.dot(b, r=12), fg.dot((side * 144, 0), r=9))
    cv.add(parts.raised_disc(cv, 58, parts.BLUE, depth=6, icon=parts.icon_shadowed(cv, icon_el, 0, -2, 0.8)))
    return cv


@draws("com_step_00")
def settings_plate():
    return title_plate(icons.gear("#FFFFFF", hole=parts.BLUE[1]))


@draws("com_step_02")
def stage_select_plate():
    return title_plate(icons.grid("#FFFFFF"))


def small_round_button(face, icon_el, s=0.62):
    cv = Canvas(100, 104)
    cv.add(at(parts.raised_disc(cv, 44, face, depth=6, icon=parts.icon_shadowed(cv, icon_el, 0, -1, s)), 0, -2))
    return cv


@draws("com_back_btn")
def back_button():
    return small_round_button(parts.NAVY, icons.back_arrow("#FFFFFF"))


@draws("lev_arow_00")
def page_left():
    return small_round_button(parts.BLUE, icons.chevron_left("#FFFFFF"), s=0.7)


@draws("lev_arow_01")
def page_right():
    return small_round_button(parts.BLUE, icons.chevron_right("#FFFFFF"), s=0.7)


# ---- Stage plates --------------------------------------------------------------------------
# 170 x 170; the game writes the stage number at 0.4 scale 20 units above the centre
# (white digits 40 x 56), so the upper middle stays plain and marks sit low.

@draws_each("lev_bd_")
def stage_plate(look):
    cv = Canvas(170, 170)
    if look == 0:    # open
        cv.add(parts.raised_rect(cv, 152, 152, 36, parts.BLUE, depth=10))
        cv.add(circle(0, 46, 7, fill="#FFFFFF", opacity=0.55))
    elif look == 1:  # locked
        cv.add(parts.raised_rect(cv, 152, 152, 36, ("#283270", "#1D255A", "#121840"), depth=10, rim="#3A4590"))
        cv.add(at(icons.lock(st.MUTED, hole="#1D255A"), 0, 43, 0.5))
    elif look == 2:  # cleared
        cv.add(parts.raised_rect(cv, 152, 152, 36, parts.BLUE, depth=10, rim=st.GOLD_LIGHT))
        cv.add(at(path(rounded_polygon(star_points(0, 0, 21, 10.5), 2.5), fill=cv.linear(
            [(0, st.GOLD_LIGHT), (1, st.GOLD)]), stroke="#FFFFFF", stroke_width=2.5,
            filter=cv.shadow(blur=1.5, dy=2, opacity=0.4, color=st.INK0)), 0, 44))
    else:            # beyond the last stage: more to come
        cv.add(crect(0, -4, 146, 140, 34, fill="#FFFFFF", fill_opacity=0.04, stroke=st.MUTED, stroke_opacity=0.6,
                     stroke_width=4, stroke_dasharray="14 10"))
        for x in (-28, 0, 28):
            cv.add(circle(x, -4, 8, fill=st.MUTED, opacity=0.8))
    return cv


# ---- Settings ------------------------------------------------------------------------------
# Language buttons 420 x 170: NN = 10 x language + look (0 chosen, 1 not chosen, 2 pressed).
# Each shows its language's own name in its own script.

@draws_each("opt_lng_")
def language_button(nn):
    code, look = nn // 10, nn % 10
    cv = Canvas(420, 170)
    face = {0: parts.BLUE, 1: ("#2E3C8E", "#222D70", "#141B4A"), 2: ("#4A5BC0", "#36459E", "#141B4A")}[look]
    dy = 5 if look == 2 else 0
    cv.add(parts.raised_rect(cv, 400, 150, 46, face, depth=10 - dy, dy=dy / 2,
                             rim="#BFE0FF" if look == 0 else None))
    name = text.fit(strings.get("lang_name", code), 60, code, max_w=250)
    cv.add(text.place(name, -30, -5 + dy, fill="#FFFFFF" if look != 1 else "#D7DDF8",
                      filter=cv.shadow(blur=2, dy=2, opacity=0.35, color=st.INK0)))
    mark_x = 148
    if look == 0:
        cv.add(circle(mark_x, -5 + dy, 30, fill="#FFFFFF"),
               at(icons.check(st.BLUE, width=16), mark_x, -4 + dy, 0.55))
    else:
        cv.add(circle(mark_x, -5 + dy, 27, fill="none", stroke="#FFFFFF", stroke_opacity=0.45, stroke_width=5))
    return cv


@draws("opt_btn_00")
def sound_on_button():
    cv = Canvas(170, 170)
    cv.add(parts.raised_disc(cv, 70, parts.BLUE, icon=parts.icon_shadowed(cv, icons.speaker("#FFFFFF", True), 0, -2, 0.95)))
    return cv


@draws("opt_btn_01")
def sound_off_button():
    cv = Canvas(170, 170)
    cv.add(parts.raised_disc(cv, 70, parts.GREY, icon=parts.icon_shadowed(cv, icons.speaker("#D7DDF8", False), 0, -2, 0.95)))
    return cv


# ---- Advertising stand-in -------------------------------------------------------------------
# Scaled to cover the whole visible area and cut: 1440 x 2560 shows at least its middle
# 1097 x 1920 on every shape from 3:4 to 9:21. The countdown and the close button are drawn
# over its top corners.

@draws("ads_placeholder")
def ad_placeholder():
    w, h = 1440, 2560
    cv = Canvas(w, h)
    bg = cv.linear([(0, "#2A2F3A"), (1, "#15181F")])
    cv.add(crect(0, 0, w, h, 0, fill=bg))
    stripes = []
    for k in range(-40, 41):
        x = k * 90
        stripes.append(f"M{x - h} {-h / 2} L{x} {h / 2} L{x + 45} {h / 2} L{x + 45 - h} {-h / 2} Z")
    cv.add(path(" ".join(stripes), fill="#FFFFFF", opacity=0.025))
    # test card colour bars
    bars = ["#C0C0C0", "#C0C000", "#00C0C0", "#00C000", "#C000C0", "#C00000", "#0000C0"]
    bw = 760 / len(bars)
    card = [crect(0, -40, 800, 560, 40, fill="#0E1016", stroke="#FFFFFF", stroke_opacity=0.5, stroke_width=6)]
    for i, c in enumerate(bars):
        card.append(rect(-380 + i * bw, -300, bw + 0.5, 340, 0, fill=c))
    for i, c in enumerate(["#0000C0", "#111111", "#C000C0", "#111111", "#00C0C0", "#111111", "#C0C0C0"]):
        card.append(rect(-380 + i * bw, 40, bw + 0.5, 50, 0, fill=c))
    card.append(rect(-380, 90, 760, 110, 0, fill="#1A1A1A"))
    for i in range(8):
        card.append(rect(-380 + i * 95, 90, 95, 110, 0, fill="#FFFFFF", opacity=i / 7))
    card.append(circle(0, -130, 150, fill="none", stroke="#FFFFFF", stroke_width=8, opacity=0.9))
    card.append(path("M-150 -130 H150 M0 -280 V20", stroke="#FFFFFF", stroke_width=4, opacity=0.9))
    cv.add(at(group(card), 0, -200))
    # a megaphone in a play frame: an advertisement plays here
    mega = group([
        path(rounded_polygon([(-80, -30), (-20, -30), (70, -90), (70, 90), (-20, 30), (-80, 30)], 10), fill="#FFFFFF"),
        rect(-60, 30, 34, 70, 10, fill="#FFFFFF"),
        path(icons.arc_d(80, 0, 50, -40, 40), fill="none", stroke="#FFFFFF", stroke_width=16, stroke_linecap="round"),
        path(icons.arc_d(80, 0, 95, -38, 38), fill="none", stroke="#FFFFFF", stroke_width=16, stroke_linecap="round",
             opacity=0.6),
    ])
    cv.add(at(crect(0, 0, 420, 300, 60, fill="#FFB020"), 0, 420),
           at(mega, -20, 420, 1.1))
    # a progress bar, as a video ad has
    cv.add(crect(0, 720, 760, 22, 11, fill="#FFFFFF", opacity=0.2),
           rect(-380, 709, 300, 22, 11, fill="#FFB020"),
           circle(-80, 720, 22, fill="#FFFFFF"))
    return cv


# ---- Application icon -----------------------------------------------------------------------

@draws("app_icon")
def app_icon():
    # Full bleed: the stores round the corners themselves.
    cv = Canvas(512, 512)
    cv.add(overlays.night_sky(cv, 512, 512, seed=5, stars=40, look=overlays.SKY_ICON))
    pts = star_points(0, 18, 176, 176, n=5)
    star = [pts[i] for i in (0, 4, 8, 2, 6)]
    glow = cv.blur(9)
    traced = [fg.seg(star[i], star[i + 1], color=st.BLUE, width=26) for i in range(3)]
    rest = [fg.seg(star[3], star[4], width=26),
            fg.seg(star[4], star[0], color=st.PINK, width=34)]
    cv.add(group(traced, filter=glow, opacity=0.9), *rest, *traced,
           *[fg.dot(p, held=(i == 3), r=30) for i, p in enumerate(star)])
    return cv
