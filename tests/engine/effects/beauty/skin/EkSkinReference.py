#!/usr/bin/env python3
"""Reference pictures of the beauty effects on skin, in numpy.

    EkSkinReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first; OUTPUT receives the effect's picture the same way. PARAMETERS is
a JSON object. KIND is "inflation" ("radius", "inverse") or "neat"
("intensity", "threshold", "blurRadius"; the detail image is not blurred). Intermediate
pictures are stored as the GPU stores them: 8-bit when "eightBit" is true,
else half floats.
"""
import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "color"))
from EkColorEffectReference import bilinear, nearest, store  # noqa: E402
from EkDetailReference import highpass  # noqa: E402


def inflation_kernel(radius):
    """Kernel size c, tap count n, half width h and the n weights, centred on
    the program's middle tap (the outer two weigh 0 when n = c + 2)."""
    r = min(max(radius, 0.0), 20.0)
    c = 3 - 2 * math.trunc(-0.5 * r)
    n = c - 2 * ((c // 2) % 2) + 2
    h, m = c // 2, (c - 1) // 2
    sigma = 0.75 * m
    weights = np.zeros(n)
    for k in range(-m, m + 1):
        weights[(n - 1) // 2 + k] = math.exp(-k * k / (2 * sigma * sigma))
    return r, c, n, h, weights


def inflation_pass(picture, r, n, h, weights, inverse, horizontal, near, eight_bit):
    rows, cols = picture.shape[:2]
    xs, ys = np.arange(cols, dtype=np.float64), np.arange(rows, dtype=np.float64)

    def sample(p, x, y):
        if near:
            return nearest(p, x, y)
        # llvmpipe filters 8-bit textures in 8 bits: every linear sample is
        # itself on the 8-bit grid, and the unnormalised sum adds those steps.
        s = bilinear(p, x, y)
        return np.floor(s * 255.0 + 0.5) / 255.0 if eight_bit else s
    step = r / h
    total = np.zeros_like(picture)
    for i in range(n):
        o = (i - (n - 1) // 2) * step
        s = sample(picture, xs + o, ys) if horizontal else sample(picture, xs, ys + o)
        total += weights[i] * s
    expand = np.minimum(total, 1.0)
    shrink = 1.0 - np.minimum(weights.sum() - total, 1.0)
    return shrink if inverse else expand


def inflation(picture, q):
    r, c, n, h, weights = inflation_kernel(q["radius"])
    whole = abs(math.trunc(r / h + 0.5) * h - r) < 0.01
    inverse = q.get("inverse", False)
    eight = q["eightBit"]
    t = store(inflation_pass(picture, r, n, h, weights, inverse, True, whole, eight), eight)
    return inflation_pass(t, r, n, h, weights, inverse, False, whole, eight)


def skin_key(c):
    grey = c[..., 0] * 0.2126 + c[..., 1] * 0.7152 + c[..., 2] * 0.0722

    def smoothstep(e0, e1, x):
        t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
        return t * t * (3 - 2 * t)
    return smoothstep(0.2, 0.4, c[..., 0]) * (1 - smoothstep(0.6, 0.99, grey))


def eight_bit_sample(picture, xs, ys, eight):
    s = bilinear(picture, xs, ys)
    return np.floor(s * 255.0 + 0.5) / 255.0 if eight else s


def neat(picture, q):
    h, w = picture.shape[:2]
    w2, h2 = max(1, w // 2), max(1, h // 2)
    eight = q["eightBit"]
    # The half-size copy samples the middle of each 2 x 2 block.
    xs = (np.arange(w2) + 0.5) * w / w2 - 0.5
    ys = (np.arange(h2) + 0.5) * h / h2 - 0.5
    small = store(eight_bit_sample(picture, xs, ys, eight), eight)
    m = min(w2, h2)
    p400 = q["blurRadius"]
    radius = (1 - p400) * (m / 90) + p400 * (m / 30)
    detail = store(highpass(small, {"radius": radius, "threshold": q["threshold"],
                                    "eightBit": eight}), eight)
    dx = (np.arange(w) + 0.5) * w2 / w - 0.5
    dy = (np.arange(h) + 0.5) * h2 / h - 0.5
    hp = 1 - eight_bit_sample(detail, dx, dy, eight)[..., :3]
    colour = picture[..., :3]
    final = colour + 2 * hp - 1
    key = (q["intensity"] * 0.45 * skin_key(picture))[..., None]
    return np.concatenate([colour * (1 - key) + final * key, picture[..., 3:4]], axis=-1)


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    picture = picture.reshape(int(height), int(width), 4)
    effect = {"inflation": inflation, "neat": neat}[kind]
    effect(picture, json.loads(parameters)).astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
