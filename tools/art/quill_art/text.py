"""Text set with Pango in the Noto faces and turned into SVG outlines, so the pictures
carry real type (shaped, with CJK line breaking) and render the same everywhere. A text
that would need a glyph the faces lack stops the build instead of showing a box."""

import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
import cairo  # noqa: E402
from gi.repository import Pango, PangoCairo  # noqa: E402

from . import style  # noqa: E402
from .svg import fmt  # noqa: E402


class MissingGlyph(Exception):
    pass


class Shape:
    """Outlines of a set text, with its ink box (x0, y0, x1, y1) and its logical size."""

    def __init__(self, d, ink, logical):
        self.d = d
        self.ink = ink
        self.logical = logical

    @property
    def ink_w(self):
        return self.ink[2] - self.ink[0]

    @property
    def ink_h(self):
        return self.ink[3] - self.ink[1]


def _layout(text, family, size, bold, width, align, spacing, letter_spacing, lang):
    surface = cairo.RecordingSurface(cairo.CONTENT_ALPHA, None)
    cr = cairo.Context(surface)
    fo = cairo.FontOptions()
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    layout = PangoCairo.create_layout(cr)
    PangoCairo.context_set_font_options(layout.get_context(), fo)
    layout.get_context().set_language(Pango.Language.from_string(lang))
    fd = Pango.FontDescription.from_string(family)
    fd.set_weight(Pango.Weight.BOLD if bold else Pango.Weight.NORMAL)
    fd.set_absolute_size(size * Pango.SCALE)
    layout.set_font_description(fd)
    if width:
        layout.set_width(int(width * Pango.SCALE))
        layout.set_wrap(Pango.WrapMode.WORD_CHAR)
    layout.set_alignment({"left": Pango.Alignment.LEFT, "center": Pango.Alignment.CENTER,
                          "right": Pango.Alignment.RIGHT}[align])
    if spacing != 1:
        layout.set_line_spacing(spacing)
    attrs = Pango.AttrList()
    attrs.insert(Pango.attr_language_new(Pango.Language.from_string(lang)))
    if letter_spacing:
        attrs.insert(Pango.attr_letter_spacing_new(int(letter_spacing * Pango.SCALE)))
    attrs.insert(Pango.attr_fallback_new(True))
    layout.set_attributes(attrs)
    layout.set_text(text, -1)
    return cr, layout


def shape(text, size, code=0, family=None, bold=True, width=None, align="center", spacing=1.0,
          letter_spacing=0):
    """Sets text (display language code picks the face) and returns its outlines."""
    family = family or style.FONT_OF_LANG[code]
    lang = style.PANGO_LANG[code]
    if code == 2 and width:
        text = _keep_words_whole(text)
    cr, layout = _layout(text, family, size, bold, width, align, spacing, letter_spacing, lang)
    if layout.get_unknown_glyphs_count():
        raise MissingGlyph(f"{family} has no glyph for part of {text!r}")
    _check_faces(layout, text)
    ink, logical = layout.get_extents()
    s = Pango.SCALE
    PangoCairo.layout_path(cr, layout)
    d = []
    for kind, pts in cr.copy_path():
        if kind == cairo.PATH_MOVE_TO:
            d.append(f"M{fmt(pts[0])} {fmt(pts[1])}")
        elif kind == cairo.PATH_LINE_TO:
            d.append(f"L{fmt(pts[0])} {fmt(pts[1])}")
        elif kind == cairo.PATH_CURVE_TO:
            d.append("C" + " ".join(fmt(p) for p in pts))
        elif kind == cairo.PATH_CLOSE_PATH:
            d.append("Z")
    return Shape(" ".join(d),
                 (ink.x / s, ink.y / s, (ink.x + ink.width) / s, (ink.y + ink.height) / s),
                 (logical.width / s, logical.height / s))


WORD_JOINER = "\u2060"


def _keep_words_whole(text):
    """Korean wraps at spaces, not between any two syllables (CSS's keep-all): a word
    joiner between the letters of each word keeps Pango from breaking inside it."""
    out = []
    for i, ch in enumerate(text):
        out.append(ch)
        nxt = text[i + 1] if i + 1 < len(text) else " "
        if not ch.isspace() and not nxt.isspace():
            out.append(WORD_JOINER)
    return "".join(out)


def _check_faces(layout, text):
    """Every run must come from a Noto face: a fallback to some other font on a machine
    without the Noto packages would change the look silently."""
    it = layout.get_iter()
    while True:
        run = it.get_run_readonly()
        if run is not None:
            desc = run.item.analysis.font.describe()
            fam = desc.get_family() or ""
            if not fam.startswith("Noto"):
                raise MissingGlyph(f"{text!r} fell back to {fam!r}; install fonts-noto-core and fonts-noto-cjk")
        if not it.next_run():
            break


def fit(text, size, code=0, max_w=None, max_h=None, min_size=10, **kw):
    """Like shape, but the size shrinks until the text fits max_w x max_h (wrapping at
    kw['width'] when given). A text with its own line breaks is not wrapped: it keeps the
    lines it was written with and only shrinks."""
    if "\n" in text:
        kw = dict(kw, width=None)
    while True:
        sh = shape(text, size, code, **kw)
        w, h = sh.logical
        if (max_w is None or sh.ink_w <= max_w) and (max_h is None or h <= max_h):
            return sh
        if size <= min_size:
            raise ValueError(f"{text!r} does not fit {max_w} x {max_h}")
        size -= 1


def _element(d, ox, oy, kw):
    """A path element moved by (ox, oy). A filter goes on a group around it, so the
    filter's region is measured in the image's own units, not the glyphs' moved ones."""
    from .svg import group, path
    flt = kw.pop("filter", None)
    el = path(d, transform=f"translate({fmt(ox)} {fmt(oy)})", **kw)
    return group(el, filter=flt) if flt else el


def place(sh, cx, cy, anchor="ink", **kw):
    """A path element of the shape with its box centred on (cx, cy). anchor 'ink' centres
    the visible glyphs (for one-line labels), 'logical' the line boxes (for paragraphs)."""
    if anchor == "ink":
        ox = cx - (sh.ink[0] + sh.ink[2]) / 2
        oy = cy - (sh.ink[1] + sh.ink[3]) / 2
    else:
        ox = cx - sh.logical[0] / 2
        oy = cy - sh.logical[1] / 2
    return _element(sh.d, ox, oy, kw)


def place_left(sh, x, cy, **kw):
    """A path element of the shape starting at x, its ink centred on cy vertically."""
    ox = x - sh.ink[0]
    oy = cy - (sh.ink[1] + sh.ink[3]) / 2
    return _element(sh.d, ox, oy, kw)


def path_at(sh, x, y, **kw):
    """A path element of a paragraph whose layout box starts at (x, y) (top left)."""
    return _element(sh.d, x, y, kw)


def path_at_center(sh, cx, cy, **kw):
    """A path element of a paragraph (laid out with a width) centred on (cx, cy); Pango
    centres each line inside the layout width, so the layout's own width is used."""
    ox = cx - (sh.ink[0] + sh.ink[2]) / 2
    oy = cy - sh.logical[1] / 2
    return _element(sh.d, ox, oy, kw)
