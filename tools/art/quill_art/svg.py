"""A small SVG writer. Every image is drawn on a canvas whose origin is the image centre
(the game's pivot), x to the right and y DOWN (SVG's way; the game's y points up)."""

import math


def fmt(v):
    """A number as short SVG text."""
    if isinstance(v, str):
        return v
    r = round(float(v), 2)
    if r == int(r):
        return str(int(r))
    return f"{r:.2f}".rstrip("0")


def attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append(f'{k.rstrip("_").replace("_", "-")}="{fmt(v)}"')
    return (" " + " ".join(out)) if out else ""


def rect(x, y, w, h, r=0, **kw):
    """A rectangle by its top-left corner."""
    return f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="{fmt(r)}"{attrs(kw)}/>'


def crect(cx, cy, w, h, r=0, **kw):
    """A rectangle by its centre."""
    return rect(cx - w / 2, cy - h / 2, w, h, r, **kw)


def circle(cx, cy, r, **kw):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{attrs(kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}"{attrs(kw)}/>'


def path(d, **kw):
    return f'<path d="{d}"{attrs(kw)}/>'


def line(x1, y1, x2, y2, **kw):
    return f'<line x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}"{attrs(kw)}/>'


def polyline(points, closed=False, **kw):
    d = "M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in points) + (" Z" if closed else "")
    return path(d, **kw)


def group(children, **kw):
    if isinstance(children, str):
        children = [children]
    return f"<g{attrs(kw)}>" + "".join(children) + "</g>"


def at(children, x=0, y=0, s=1, rot=0, **kw):
    """Children moved to (x, y), scaled by s and turned by rot degrees."""
    t = f"translate({fmt(x)} {fmt(y)})"
    if rot:
        t += f" rotate({fmt(rot)})"
    if s != 1:
        t += f" scale({fmt(s)})"
    return group(children, transform=t, **kw)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_polygon(points, radius):
    """A closed path through points with each corner rounded by radius."""
    n = len(points)
    d = []
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        r = min(radius, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * r, p1[1] + v1[1] / l1 * r)
        b = (p1[0] + v2[0] / l2 * r, p1[1] + v2[1] / l2 * r)
        d.append(("M" if i == 0 else "L") + f"{fmt(a[0])} {fmt(a[1])}")
        d.append(f"Q{fmt(p1[0])} {fmt(p1[1])} {fmt(b[0])} {fmt(b[1])}")
    return " ".join(d) + " Z"


class Canvas:
    """One image: its size, its definitions (gradients, filters) and its drawing."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, prefix):
        self._n += 1
        return f"{prefix}{self._n}"

    # ---- Paint servers --------------------------------------------------------------
    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        """A linear gradient; stops are (offset, colour) or (offset, colour, opacity)."""
        gid = self.uid("lg")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append(
            f'<linearGradient id="{gid}" x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}"{units}>'
            + _stops(stops) + "</linearGradient>")
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        gid = self.uid("rg")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        f = ""
        if fx is not None:
            f = f' fx="{fmt(fx)}" fy="{fmt(fy)}"'
        self.defs.append(
            f'<radialGradient id="{gid}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{f}{units}>'
            + _stops(stops) + "</radialGradient>")
        return f"url(#{gid})"

    # ---- Filters --------------------------------------------------------------------
    def shadow(self, blur=8, dy=6, opacity=0.5, color="#000000", dx=0):
        """A soft drop shadow under the shape."""
        fid = self.uid("sh")
        self.defs.append(
            f'<filter id="{fid}" {self._region()} color-interpolation-filters="sRGB">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{fmt(blur)}"/>'
            f'<feOffset dx="{fmt(dx)}" dy="{fmt(dy)}" result="o"/>'
            f'<feFlood flood-color="{color}" flood-opacity="{fmt(opacity)}"/>'
            f'<feComposite in2="o" operator="in"/>'
            f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
        return f"url(#{fid})"

    def glow(self, blur=10, color="#FFFFFF", opacity=0.8):
        """A halo of colour around the shape, under it."""
        return self.shadow(blur=blur, dy=0, opacity=opacity, color=color)

    def blur(self, amount):
        fid = self.uid("bl")
        self.defs.append(
            f'<filter id="{fid}" {self._region()}>'
            f'<feGaussianBlur stdDeviation="{fmt(amount)}"/></filter>')
        return f"url(#{fid})"

    def _region(self):
        # In user units, so that thin or flat shapes (a straight stroke) keep their effect.
        w, h = self.w, self.h
        return f'filterUnits="userSpaceOnUse" x="{fmt(-w)}" y="{fmt(-h)}" width="{fmt(2 * w)}" height="{fmt(2 * h)}"'

    def clip(self, shape):
        cid = self.uid("cp")
        self.defs.append(f'<clipPath id="{cid}">{shape}</clipPath>')
        return f"url(#{cid})"

    def mask(self, content):
        mid = self.uid("mk")
        self.defs.append(
            f'<mask id="{mid}" maskUnits="userSpaceOnUse" x="{fmt(-self.w)}" y="{fmt(-self.h)}" '
            f'width="{fmt(2 * self.w)}" height="{fmt(2 * self.h)}">{content}</mask>')
        return f"url(#{mid})"

    # ---- Drawing --------------------------------------------------------------------
    def add(self, *elements):
        for e in elements:
            if isinstance(e, (list, tuple)):
                self.add(*e)
            elif e:
                self.body.append(e)
        return self

    def to_svg(self):
        w, h = self.w, self.h
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="{fmt(-w / 2)} {fmt(-h / 2)} {w} {h}">'
            "<defs>" + "".join(self.defs) + "</defs>" + "".join(self.body) + "</svg>")


def _stops(stops):
    out = []
    for s in stops:
        off, col = s[0], s[1]
        op = s[2] if len(s) > 2 else 1
        out.append(f'<stop offset="{fmt(off)}" stop-color="{col}" stop-opacity="{fmt(op)}"/>')
    return "".join(out)
