"""SVG to PNG with librsvg's rsvg-convert, many at a time, each PNG then re-encoded as small
as the screenshot tolerance allows (optimise.py)."""

import os
import struct
import subprocess
from concurrent.futures import ThreadPoolExecutor

from .optimise import optimise_png


def png_size(path):
    """(width, height) from a PNG's IHDR chunk."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def render_all(jobs, svg_dir, out_dir, threads=None, half=(), half_suffix="@0.5x", full_dir=None):
    """jobs: (name, Canvas). Writes svg_dir/NAME.svg and out_dir/NAME.png; a name in half
    goes to out_dir/NAME + half_suffix + .png at half the size, drawn afresh from the SVG, and
    at full size to full_dir/NAME.png. Returns the names whose PNG came out at a size other
    than the one asked for."""
    os.makedirs(svg_dir, exist_ok=True)
    os.makedirs(out_dir, exist_ok=True)
    if full_dir:
        os.makedirs(full_dir, exist_ok=True)

    def one(job):
        name, cv = job
        svg = os.path.join(svg_dir, name + ".svg")
        with open(svg, "w", encoding="utf-8") as f:
            f.write(cv.to_svg())
        if name not in half:
            png = os.path.join(out_dir, name + ".png")
            subprocess.run(["rsvg-convert", "--format=png", "-o", png, svg], check=True)
            if png_size(png) != (cv.w, cv.h):
                return name
            optimise_png(png)
            return None
        assert cv.w % 2 == 0 and cv.h % 2 == 0, f"{name}: a half-resolution image needs even sides"
        full = os.path.join(full_dir or svg_dir, name + ".png")
        small = os.path.join(out_dir, name + half_suffix + ".png")
        subprocess.run(["rsvg-convert", "--format=png", "-o", full, svg], check=True)
        subprocess.run(["rsvg-convert", "--format=png", "-w", str(cv.w // 2), "-h", str(cv.h // 2), "-o", small, svg],
                       check=True)
        # Only one file of the image may ship: the engine takes NAME.png first.
        stale = os.path.join(out_dir, name + ".png")
        if os.path.exists(stale):
            os.remove(stale)
        # The half-resolution file keeps its pixels as drawn (only the PNG's filters and deflate
        # are redone): its test compares it with the original at the same tolerance, and the
        # halving already takes most of that.
        subprocess.run(["optipng", "-quiet", "-o2", "-nc", "-strip", "all", small], check=True)
        ok = png_size(full) == (cv.w, cv.h) and png_size(small) == (cv.w // 2, cv.h // 2)
        return None if ok else name

    with ThreadPoolExecutor(max_workers=threads or os.cpu_count()) as pool:
        return [n for n in pool.map(one, jobs) if n]
