"""Colour-vision simulation for checking the board: the physiologically based model of
Machado, Oliveira and Fernandes (2009) at full severity, applied in linear RGB, and the
contrast figures of the board's pieces on the background under it."""

import numpy as np

# ---- The model ---------------------------------------------------------------------------
# The published matrices for severity 1.0 (rows give the simulated linear R, G, B).
MATRICES = {
    "protanopia": np.array([[0.152286, 1.052583, -0.204868],
                            [0.114503, 0.786281, 0.099216],
                            [-0.003882, -0.048116, 1.051998]]),
    "deuteranopia": np.array([[0.367322, 0.860646, -0.227968],
                              [0.280085, 0.672501, 0.047413],
                              [-0.011820, 0.042940, 0.968881]]),
}


def to_linear(c):
    """sRGB values 0..1 to linear light."""
    c = np.asarray(c, dtype=np.float64)
    return np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)


def to_srgb(c):
    c = np.clip(np.asarray(c, dtype=np.float64), 0, 1)
    return np.where(c <= 0.0031308, c * 12.92, 1.055 * c ** (1 / 2.4) - 0.055)


def simulate(rgb, kind):
    """An array of sRGB colours (..., 3) in 0..1 as the given deficiency sees them."""
    if kind == "normal":
        return np.asarray(rgb, dtype=np.float64)
    lin = to_linear(rgb)
    return to_srgb(lin @ MATRICES[kind].T)


def luminance(rgb):
    """Relative luminance of sRGB colours (..., 3) in 0..1."""
    lin = to_linear(rgb)
    return lin @ np.array([0.2126, 0.7152, 0.0722])


def contrast(a, b):
    """The WCAG contrast ratio of two luminances."""
    hi, lo = max(a, b), min(a, b)
    return (hi + 0.05) / (lo + 0.05)


# ---- The board's colours ------------------------------------------------------------------
# The tints the game gives the line and dot images (0..255).
TINTS = {
    "line": (255, 255, 255),
    "doubled line": (255, 34, 87),
    "trace": (34, 138, 255),
    "held point": (255, 0, 0),
}
KINDS = ("normal", "protanopia", "deuteranopia")


def get_board_band(background):
    """The part of the background image under the board (virtual y -576 to 504 around the
    centre, the width of a 9:16 screen), as sRGB values 0..1."""
    h, w, _ = background.shape
    return background[h // 2 - 504:h // 2 + 576, w // 2 - 540:w // 2 + 540, :3] / 255.0


def print_contrast(background_path):
    from PIL import Image
    band = get_board_band(np.asarray(Image.open(background_path).convert("RGB"), dtype=np.float64))
    print("contrast ratios on the board's background (its 90th percentile of luminance):")
    print("| vision | background | " + " | ".join(TINTS) + " | doubled vs line |")
    print("|---|---:|" + "---:|" * (len(TINTS) + 1))
    for kind in KINDS:
        bg = float(np.percentile(luminance(simulate(band, kind)), 90))
        lum = {k: float(luminance(simulate(np.array(c) / 255.0, kind))) for k, c in TINTS.items()}
        cells = " | ".join(f"{contrast(v, bg):.2f}" for v in lum.values())
        print(f"| {kind} | {bg:.4f} | {cells} | {contrast(lum['line'], lum['doubled line']):.2f} |")


# ---- The contact sheet --------------------------------------------------------------------

def write_sheet(out_path, shots):
    """shots: 'N=path' screenshots of 1080 x 2340; a row per stage, a column per vision."""
    from PIL import Image, ImageDraw, ImageFont
    cell_w, top, bottom = 540, 560, 1760  # the board's part of the screen, shown at half size
    scale = 0.5
    font = ImageFont.truetype("/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", 26)
    rows = []
    for item in shots:
        number, path = item.split("=", 1)
        shot = np.asarray(Image.open(path).convert("RGB"), dtype=np.float64)[top:bottom] / 255.0
        row = []
        for kind in KINDS:
            seen = (simulate(shot, kind) * 255 + 0.5).astype(np.uint8)
            img = Image.fromarray(seen).resize((cell_w, int((bottom - top) * scale)), Image.LANCZOS)
            ImageDraw.Draw(img).text((14, 8), f"stage {number}: {kind}", fill=(244, 246, 255), font=font)
            row.append(img)
        rows.append(row)
    h = rows[0][0].height
    sheet = Image.new("RGB", (cell_w * len(KINDS) + 2 * (len(KINDS) - 1), h * len(rows) + 2 * (len(rows) - 1)), (0, 0, 0))
    for r, row in enumerate(rows):
        for c, img in enumerate(row):
            sheet.paste(img, (c * (cell_w + 2), r * (h + 2)))
    sheet.save(out_path, optimize=True)


def print_taps(stage_path, count):
    """A pointer script for the headless game: leave the first-launch settings, press play,
    close the first how-to panel, then hold a finger on the first count points of the answer."""
    rows = [r.replace("\r", "").replace(" ", "") for r in open(stage_path).read().split("\n")]
    upper = [r.upper() for r in rows]
    start = upper.index("#POINT") + 1
    end = upper.index("#END", start)
    points = [tuple(int(v) for v in r.split(",")) for r in rows[start:end] if r.count(",") == 1]
    answer = [int(v) for v in rows[upper.index("#ANSER") + 1].split(",") if v.strip()]
    print("80 down -350 700\n81 up\n160 down 0 -100\n161 up\n280 down 0 0\n281 up")
    frame = 320
    for p in answer[:count]:
        x, y = points[p]
        print(f"{frame} down {(x - 500) * 0.98:.1f} {-38 - (y - 500) * 0.98:.1f}")
        frame += 40


if __name__ == "__main__":
    import sys
    if sys.argv[1] == "sheet":
        write_sheet(sys.argv[2], sys.argv[3:])
    elif sys.argv[1] == "contrast":
        print_contrast(sys.argv[2])
    elif sys.argv[1] == "taps":
        print_taps(sys.argv[2], int(sys.argv[3]))
