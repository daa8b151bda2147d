#!/usr/bin/env python3
"""Reference pictures of the chromatic aberration, in numpy.

    EkAberrationReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first; OUTPUT receives the effect's picture the same way. KIND is
"aberration"; PARAMETERS is a JSON object with "shifts" (three [x, y] pairs,
y up), "mode" (0 uniform, 1 increment, 2 decrement, 3 diffuse), "wrap"
("clamp", "repeat" or "mirror" in any case; clamped otherwise), "blend"
(0 add, 1 lighten, 2 darken), "grayscale", "radius" and "eightBit". Intermediate pictures are stored as
the GPU stores them: 8-bit when "eightBit" is true, else half floats.
"""
import json
import sys

import numpy as np

from EkColorEffectReference import gauss, store


def wrapped(index, size, wrap):
    if wrap == "repeat":
        return np.mod(index, size)
    if wrap == "mirror":
        m = np.mod(index, 2 * size)
        return np.where(m >= size, 2 * size - 1 - m, m)
    return np.clip(index, 0, size - 1)


def bilinear_at(picture, xs, ys, wrap):
    """Samples at per-pixel texel coordinates (centres at integers)."""
    h, w = picture.shape[:2]
    x0 = np.floor(xs).astype(int)
    y0 = np.floor(ys).astype(int)
    fx = (xs - x0)[..., None]
    fy = (ys - y0)[..., None]

    def at(yi, xi):
        return picture[wrapped(yi, h, wrap), wrapped(xi, w, wrap)]
    top = at(y0, x0) * (1 - fx) + at(y0, x0 + 1) * fx
    bottom = at(y0 + 1, x0) * (1 - fx) + at(y0 + 1, x0 + 1) * fx
    return top * (1 - fy) + bottom * fy


def strengths(q, x, y, shift):
    """A channel's shift strength at clip-space positions x, y (y up)."""
    mode = q["mode"]
    if mode == 3:
        return np.maximum(np.abs(x), np.abs(y))
    if mode not in (1, 2):
        return np.ones_like(x)
    sx, sy = (-shift[0], -shift[1]) if mode == 2 else shift
    length = np.hypot(sx, sy)
    dx, dy = (1.0, 0.0) if length <= 1e-5 else (sx / length, sy / length)
    corners = [cx * dx + cy * dy for cx, cy in ((-1, 1), (-1, -1), (1, 1), (1, -1))]
    return (x * dx + y * dy - min(corners)) / max(corners)


def aberration(picture, q):
    h, w = picture.shape[:2]
    u = (np.arange(w) + 0.5) / w
    v = (np.arange(h) + 0.5) / h  # down the picture
    uu, vv = np.meshgrid(u, v)
    x, y = 2 * uu - 1, 1 - 2 * vv
    samples = []
    for channel, shift in enumerate(q["shifts"]):
        k = strengths(q, x, y, shift)
        # A positive y shift moves the picture up: it is read from below.
        xs = (uu - shift[0] * k) * w - 0.5
        ys = (vv + shift[1] * k) * h - 0.5
        samples.append(bilinear_at(picture, xs, ys, q["wrap"].lower()))
    r, g, b = samples
    s = np.stack([r[..., 0], g[..., 1], b[..., 2],
                  1 - (1 - r[..., 3]) * (1 - g[..., 3]) * (1 - b[..., 3])], axis=-1)
    fringe = store((s - picture + 1) / 2, q["eightBit"])
    if abs(q["radius"]) > 1e-12:
        blur = {"radius": q["radius"], "width": w, "height": h, "eightBit": q["eightBit"]}
        fringe = store(gauss(fringe, blur), q["eightBit"])
    d = 2 * fringe - 1
    o = picture.copy()
    if q["grayscale"]:
        luma = o[..., :3] @ np.array([0.2126, 0.7152, 0.0722])
        o[..., :3] = luma[..., None]
    s = o + d
    if q["blend"] == 1:
        return np.minimum(o, s)
    if q["blend"] == 2:
        return np.maximum(o, s)
    return s


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    picture = picture.reshape(int(height), int(width), 4)
    effect = {"aberration": aberration}[kind]
    effect(picture, json.loads(parameters)).astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
