"""The contact sheet: every image the game names, scaled to fit a cell, on a checker that
shows translucency, with its name and size, in the order of the image list."""

import math
import os

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

from .render import png_size  # noqa: E402

CELL_W, CELL_H, PAD, LABEL_H = 232, 262, 10, 44
COLUMNS = 12


def write_sheet(names, image_dir, out_path, columns=COLUMNS, full_images=((), "")):
    """full_images: (names shipped at half resolution, the folder of their originals), which
    the sheet shows in their place so that it keeps one look."""
    half, full_dir = full_images
    rows = math.ceil(len(names) / columns)
    w, h = columns * CELL_W, rows * CELL_H
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    cr = cairo.Context(surface)
    cr.set_source_rgb(0.16, 0.17, 0.2)
    cr.paint()
    for i, name in enumerate(names):
        x0, y0 = (i % columns) * CELL_W, (i // columns) * CELL_H
        folder = full_dir if name in half else image_dir
        _cell(cr, x0, y0, name, os.path.join(folder, name + ".png"))
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    surface.write_to_png(out_path)


def _cell(cr, x0, y0, name, png):
    bw, bh = CELL_W - 2 * PAD, CELL_H - 2 * PAD - LABEL_H
    bx, by = x0 + PAD, y0 + PAD
    # checker
    cr.save()
    cr.rectangle(bx, by, bw, bh)
    cr.clip()
    sq = 12
    for j in range(0, bh // sq + 1):
        for i in range(0, bw // sq + 1):
            # a checker of two blues: translucency shows, and white pieces stay visible
            if (i + j) % 2:
                cr.set_source_rgb(0.30, 0.33, 0.46)
            else:
                cr.set_source_rgb(0.20, 0.22, 0.34)
            cr.rectangle(bx + i * sq, by + j * sq, sq, sq)
            cr.fill()
    img = cairo.ImageSurface.create_from_png(png)
    iw, ih = img.get_width(), img.get_height()
    s = min(bw / iw, bh / ih, 1.0)
    cr.translate(bx + (bw - iw * s) / 2, by + (bh - ih * s) / 2)
    cr.scale(s, s)
    cr.set_source_surface(img, 0, 0)
    cr.get_source().set_filter(cairo.FILTER_GOOD)
    cr.paint()
    cr.restore()
    w, h = png_size(png)
    _label(cr, x0 + PAD, by + bh + 4, bw, name, 15, (1, 1, 1))
    _label(cr, x0 + PAD, by + bh + 24, bw, f"{w} x {h}", 13, (0.7, 0.75, 0.85))


def _label(cr, x, y, width, txt, size, rgb):
    layout = PangoCairo.create_layout(cr)
    fd = Pango.FontDescription.from_string("DejaVu Sans Mono")
    fd.set_absolute_size(size * Pango.SCALE)
    layout.set_font_description(fd)
    layout.set_width(int(width * Pango.SCALE))
    layout.set_alignment(Pango.Alignment.CENTER)
    layout.set_ellipsize(Pango.EllipsizeMode.MIDDLE)
    layout.set_text(txt, -1)
    cr.move_to(x, y)
    cr.set_source_rgb(*rgb)
    PangoCairo.show_layout(cr, layout)
