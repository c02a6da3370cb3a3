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


def render_all(jobs, svg_dir, out_dir, threads=None):
    """jobs: (name, Canvas). Writes svg_dir/NAME.svg and out_dir/NAME.png; returns the names
    whose PNG came out at a size other than the canvas's."""
    os.makedirs(svg_dir, exist_ok=True)
    os.makedirs(out_dir, exist_ok=True)

    def one(job):
        name, cv = job
        svg = os.path.join(svg_dir, name + ".svg")
        png = os.path.join(out_dir, name + ".png")
        with open(svg, "w", encoding="utf-8") as f:
            f.write(cv.to_svg())
        subprocess.run(["rsvg-convert", "--format=png", "-o", png, svg], check=True)
        if png_size(png) != (cv.w, cv.h):
            return name
        optimise_png(png)
        return None

    with ThreadPoolExecutor(max_workers=threads or os.cpu_count()) as pool:
        return [n for n in pool.map(one, jobs) if n]
