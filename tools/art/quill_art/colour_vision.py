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
