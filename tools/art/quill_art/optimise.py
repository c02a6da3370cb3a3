"""Smaller PNGs for the same pictures. The browser version downloads every image on a
player's first visit, so each rendered PNG is re-encoded in several ways and the smallest
that stays within the screenshot tolerance of the original (PSNR at least 40 dB and no
channel of any pixel off by more than 24; colours are compared premultiplied by alpha, since
a transparent pixel's colour is never seen) replaces it:
  - a 256-colour palette (pngquant), with and without dithering;
  - near-lossless: each row is rounded against the row above so that PNG's "up" filter leaves
    only multiples of 2e+1, which deflate packs tightly, every channel within e of the drawing
    (alpha kept exact, so edges stay where they were); the largest e that passes is taken;
  - lossless (optipng), which always passes.
A candidate must also keep the drawing's smooth shading: in each channel (colours of the pixels
at least half opaque, and alpha) at least 64 distinct levels or half the channel's range of values, whichever is
smaller, and never fewer than the drawing itself has; and it must add no band edges: places
where a run of one value meets a run of another a few levels off, as rounding a slow gradient
in steps makes (the drawing's own edges count as it has them). Either shows as bands on the
dark gradients of panels and plates, although the error stays within the tolerance above; in
practice the gradients keep every level, and the near-lossless form pays only where there are
none.
Every candidate goes through optipng for the best filters and deflate, keeping its colour type
(RGB, RGBA or palette: the forms the game's resource check accepts)."""

import math
import os
import shutil
import subprocess
import tempfile

import numpy as np
from PIL import Image

MIN_PSNR = 40.0      # dB, over all four channels
MAX_CHANNEL_OFF = 24  # of 255, at any pixel


def _premultiplied(path):
    a = np.asarray(Image.open(path).convert("RGBA")).astype(np.float64)
    alpha = a[..., 3:4] / 255.0
    return np.concatenate([a[..., :3] * alpha, a[..., 3:4]], axis=2)


def compare(original, candidate):
    """(PSNR in dB, the largest channel difference) of candidate against original."""
    a, b = _premultiplied(original), _premultiplied(candidate)
    if a.shape != b.shape:
        return 0.0, 255.0
    d = a - b
    mse = float((d * d).mean())
    psnr = math.inf if mse == 0 else 10 * math.log10(255 * 255 / mse)
    return psnr, float(np.abs(d).max())


MIN_LEVELS = 64  # distinct values a channel keeps (or half its range, when that is less)


def get_levels(path):
    """(distinct values, max - min) of each channel: red, green and blue over the pixels at
    least half opaque (the colours a player sees as such), alpha over every pixel."""
    a = np.asarray(Image.open(path).convert("RGBA")).astype(np.int32)
    alpha = a[..., 3]
    seen = alpha >= 128
    out = []
    for c in range(4):
        v = a[..., c][seen] if c < 3 else alpha.ravel()
        out.append((len(np.unique(v)), int(v.max()) - int(v.min())) if v.size else (0, 0))
    return out


BAND_RUN = 6             # pixels of one value on each side of a step that shows as a band edge
BAND_STEP = (2, 16)      # the steps that do: one level is the gradient itself
BAND_SLACK = 1 / 20000   # band edges a candidate may add, per pixel


def count_band_edges(path):
    """Steps of BAND_STEP levels between two runs of at least BAND_RUN equal values, down every
    column and along every row of each colour channel, over opaque pixels."""
    a = np.asarray(Image.open(path).convert("RGBA")).astype(np.int32)
    total = 0
    for img in (a, a.transpose(1, 0, 2)):
        opaque = img[..., 3] >= 250
        for x in range(img.shape[1]):
            for c in range(3):
                v = np.where(opaque[:, x], img[:, x, c], -1000)
                starts = np.concatenate([[0], np.flatnonzero(np.diff(v)) + 1])
                lengths = np.diff(np.concatenate([starts, [len(v)]]))
                values = v[starts]
                long_run = (lengths >= BAND_RUN) & (values >= 0)
                step = np.abs(np.diff(values))
                total += int((long_run[:-1] & long_run[1:] & (step >= BAND_STEP[0]) & (step <= BAND_STEP[1])).sum())
    return total


def get_needed_levels(levels):
    """The levels each channel must keep, given the drawing's get_levels."""
    return [min(MIN_LEVELS, span / 2, n) for n, span in levels]


def is_within_tolerance(original, candidate, needed=None, band_edges=None):
    psnr, worst = compare(original, candidate)
    if psnr < MIN_PSNR or worst > MAX_CHANNEL_OFF:
        return False
    needed = needed or get_needed_levels(get_levels(original))
    if not all(n >= want for (n, _), want in zip(get_levels(candidate), needed)):
        return False
    if band_edges is None:
        band_edges = count_band_edges(original)
    w, h = Image.open(original).size
    return count_band_edges(candidate) <= band_edges + w * h * BAND_SLACK


NEAR_LOSSLESS_STEPS = (6, 5, 4, 3, 2, 1)  # e, tried from the largest


def write_near_lossless(source, out, e):
    """Writes source to out with every colour channel within e of it (see above)."""
    image = Image.open(source)
    has_alpha = image.mode in ("RGBA", "LA") or "transparency" in image.info
    mode = "RGBA" if has_alpha else "RGB"
    a = np.asarray(image.convert(mode)).astype(np.int32)
    step = 2 * e + 1
    rows = np.empty_like(a)
    rows[0] = a[0]
    for y in range(1, a.shape[0]):
        up = rows[y - 1]
        row = up + np.rint((a[y] - up) / step).astype(np.int32) * step
        off = (row < 0) | (row > 255)
        row[off] = a[y][off]
        if has_alpha:
            row[:, 3] = a[y][:, 3]
        rows[y] = row
    Image.fromarray(rows.astype(np.uint8), mode).save(out)


def optimise_png(path, keep_gradients=True):
    """Re-encodes path in place; returns (bytes before, bytes after, how). keep_gradients
    False leaves out the test for added band edges (the levels still count)."""
    before = os.path.getsize(path)
    needed = get_needed_levels(get_levels(path))
    band_edges = count_band_edges(path) if keep_gradients else float("inf")
    with tempfile.TemporaryDirectory() as tmp:
        candidates = []
        # Palette, with and without dithering: dithering spreads the error thinner but
        # touches more pixels; whichever passes and is smaller wins.
        for name, extra in (("dither", []), ("plain", ["--nofs"])):
            out = os.path.join(tmp, name + ".png")
            done = subprocess.run(["pngquant", "--speed", "1", "--strip", "--force", *extra, "--output", out,
                                   "256", path], capture_output=True)
            if done.returncode == 0 and is_within_tolerance(path, out, needed, band_edges):
                subprocess.run(["optipng", "-quiet", "-o2", "-nc", "-strip", "all", out], check=True)
                candidates.append((os.path.getsize(out), "palette", out))
        for e in NEAR_LOSSLESS_STEPS:
            out = os.path.join(tmp, f"near{e}.png")
            write_near_lossless(path, out, e)
            if is_within_tolerance(path, out, needed, band_edges):
                subprocess.run(["optipng", "-quiet", "-o2", "-nc", "-strip", "all", out], check=True)
                candidates.append((os.path.getsize(out), f"near-lossless {e}", out))
                break
        lossless = os.path.join(tmp, "lossless.png")
        shutil.copyfile(path, lossless)
        subprocess.run(["optipng", "-quiet", "-o2", "-nc", "-strip", "all", lossless], check=True)
        candidates.append((os.path.getsize(lossless), "lossless", lossless))
        size, how, best = min(candidates)
        if size < before:
            shutil.copyfile(best, path)
        else:
            size, how = before, "as drawn"
    return before, size, how
