#!/usr/bin/env python3
"""Reference pictures of the beauty effects on skin, in numpy.

    EkSkinReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first; OUTPUT receives the effect's picture the same way. PARAMETERS is
a JSON object. KIND is "inflation" ("radius", "inverse"). Intermediate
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


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    picture = picture.reshape(int(height), int(width), 4)
    effect = {"inflation": inflation}[kind]
    effect(picture, json.loads(parameters)).astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
