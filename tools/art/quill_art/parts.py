"""Shared shapes of the house style: panels, round buttons, pills and plates. Every
screen uses these, so that corners, rims, depth and shadows agree across the game."""

from . import style as st
from .svg import at, circle, crect, group, path

# Face colours of raised things: (top of face, bottom of face, side below the face).
NAVY = ("#3A4DB3", "#27348A", "#161E57")
BLUE = ("#52A8FF", "#1E74EA", "#1049A8")
GOLD = ("#FFDA6E", "#FFAE1A", "#B86C00")
MINT = ("#55E6B2", "#1CB880", "#0C7450")
PINK = ("#FF6690", "#EE1A50", "#9E0B30")
GREY = ("#667099", "#474F7C", "#2A3056")
WHITE = ("#FFFFFF", "#DCE3FF", "#8E9AD0")


def panel(cv, w, h, r=48, top="#1F2A66", bottom=st.INK2, rim=st.RIM, shadow=True):
    """A large rounded panel with a rim, a lit top edge and a soft shadow."""
    fill = cv.linear([(0, top), (1, bottom)])
    sh = cv.shadow(blur=14, dy=10, opacity=0.55) if shadow else None
    return group([
        crect(0, 0, w, h, r, fill=fill, stroke=rim, stroke_width=5, filter=sh),
        crect(0, 0, w - 18, h - 18, r - 9, fill="none", stroke="#FFFFFF", stroke_opacity=0.06,
              stroke_width=3),
    ])


def raised_disc(cv, r, face, icon=None, depth=7, ring=None, shadow=True):
    """A round button: a face over its darker side, lit from above, with an icon."""
    top, bottom, side = face
    fill = cv.linear([(0, top), (1, bottom)])
    sh = cv.shadow(blur=4, dy=4, opacity=0.45) if shadow else None
    parts = [
        group([circle(0, depth, r, fill=side), circle(0, 0, r, fill=fill)], filter=sh),
        path(f"M{-r * 0.72} {-r * 0.42} A{r * 0.84} {r * 0.84} 0 0 1 {r * 0.72} {-r * 0.42}",
             fill="none", stroke="#FFFFFF", stroke_opacity=0.28, stroke_width=r * 0.09,
             stroke_linecap="round"),
    ]
    if ring:
        parts.append(circle(0, 0, r - 2, fill="none", stroke=ring, stroke_width=5))
    if icon:
        parts.append(icon)
    return group(parts)


def command_face(cv, face, icon, ring=None):
    """A command button of the play screen (170 x 170 image): the how-to panels show the same."""
    return raised_disc(cv, 70, face, ring=ring, icon=icon_shadowed(cv, icon, 0, -2, 0.92))


def raised_rect(cv, w, h, r, face, depth=7, rim=None, shadow=True, dy=0):
    """A rounded rectangle button or plate, face over its side, lit from above."""
    top, bottom, side = face
    fill = cv.linear([(0, top), (1, bottom)])
    sh = cv.shadow(blur=4, dy=4, opacity=0.45) if shadow else None
    parts = [group([crect(0, dy + depth / 2, w, h - depth, r, fill=side),
                    crect(0, dy - depth / 2, w, h - depth, r, fill=fill)], filter=sh)]
    hi_w = w - 2 * r
    if hi_w > 10:
        parts.append(path(f"M{-hi_w / 2} {dy - depth / 2 - (h - depth) / 2 + 7} H{hi_w / 2}",
                          stroke="#FFFFFF", stroke_opacity=0.3, stroke_width=4, stroke_linecap="round"))
    if rim:
        parts.append(crect(0, dy - depth / 2, w - 4, h - depth - 4, r - 2, fill="none", stroke=rim,
                           stroke_width=4))
    return group(parts)


def icon_shadowed(cv, icon, x=0, y=0, s=1, opacity=0.35):
    """An icon with a small dark shadow, so white icons sit on bright faces."""
    sh = cv.shadow(blur=2, dy=3, opacity=opacity, color=st.INK0)
    return at(group(icon, filter=sh), x, y, s)
