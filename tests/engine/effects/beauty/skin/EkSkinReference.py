#!/usr/bin/env python3
"""Reference pictures of the beauty effects on skin, in numpy.

    EkSkinReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first; OUTPUT receives the effect's picture the same way. PARAMETERS is
a JSON object. KIND is "inflation" ("radius", "inverse"), "neat"
("intensity", "threshold", "blurRadius"; the detail image is not blurred) or
"local highlight" ("points", "fov", "model", "strength", and the blurred
picture in "blurred" of "blurWidth" x "blurHeight" 8-bit values; OUTPUT then
also holds, after the picture, a layer whose red is 1 inside the mouth band
and green 1 within "margin" pixels of its edges). Intermediate pictures are
stored as the GPU stores them: 8-bit when "eightBit" is true, else half
floats.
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


# The mouth band: outer points 84 to 95, inner 96 to 103; vertex 0 has
# intensity 0, the rest of the outer ring -1, the inner ring +1.
BAND_INTENSITIES = np.array([0.0] + [-1.0] * 11 + [1.0] * 8)
BAND_TRIANGLES = [(0, 1, 12), (12, 1, 13), (1, 13, 2), (13, 2, 14), (2, 14, 3), (14, 3, 15),
                  (3, 15, 4), (15, 4, 5), (15, 5, 16), (5, 16, 6), (0, 11, 12), (12, 11, 19),
                  (11, 19, 10), (19, 10, 18), (10, 18, 9), (18, 9, 17), (9, 17, 8), (17, 8, 7),
                  (17, 7, 16), (7, 16, 6)]


def projected(points, fov, aspect, model):
    """Clip-space x, y of the 3-D points: a camera at the origin looking
    along -z, near 0.1 and far 100000, after the column-major model."""
    f = 1.0 / math.tan(math.radians(fov) / 2)
    near, far = 0.1, 100000.0
    projection = np.array([[f / aspect, 0, 0, 0], [0, f, 0, 0],
                           [0, 0, (far + near) / (near - far), 2 * far * near / (near - far)],
                           [0, 0, -1, 0]])
    m = np.array(model, dtype=np.float64).reshape(4, 4).T if len(model) == 16 else np.eye(4)
    homogeneous = np.concatenate([points, np.ones((len(points), 1))], axis=1)
    clip = homogeneous @ (projection @ m).T
    return clip[:, :2] / clip[:, 3:4]


def band_coverage(vertices, w, h, margin):
    """Per pixel centre: the interpolated intensity (NaN outside the band) and
    whether an edge of a triangle passes within `margin` pixels."""
    xs = ((np.arange(w) + 0.5) / w * 2 - 1)[None, :].repeat(h, 0)
    ys = (1 - (np.arange(h) + 0.5) / h * 2)[:, None].repeat(w, 1)
    intensity = np.full((h, w), np.nan)
    near_edge = np.zeros((h, w), dtype=bool)
    scale = np.array([w / 2.0, h / 2.0])
    for tri in BAND_TRIANGLES:
        (x0, y0), (x1, y1), (x2, y2) = (vertices[i] for i in tri)
        area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
        if abs(area) < 1e-12:
            continue
        b1 = ((xs - x0) * (y2 - y0) - (x2 - x0) * (ys - y0)) / area
        b2 = ((x1 - x0) * (ys - y0) - (xs - x0) * (y1 - y0)) / area
        b0 = 1 - b1 - b2
        inside = (b0 >= 0) & (b1 >= 0) & (b2 >= 0)
        values = b0 * BAND_INTENSITIES[tri[0]] + b1 * BAND_INTENSITIES[tri[1]] + \
            b2 * BAND_INTENSITIES[tri[2]]
        intensity = np.where(inside & np.isnan(intensity), values, intensity)
        for a, b in ((tri[0], tri[1]), (tri[1], tri[2]), (tri[2], tri[0])):
            pa, pb = vertices[a] * scale, vertices[b] * scale
            d = pb - pa
            length = max(np.hypot(*d), 1e-12)
            px, py = xs * scale[0] - pa[0], ys * scale[1] - pa[1]
            t = np.clip((px * d[0] + py * d[1]) / (length * length), 0, 1)
            distance = np.hypot(px - t * d[0], py - t * d[1])
            near_edge |= distance < margin
    return intensity, near_edge


def local_highlight(picture, q):
    h, w = picture.shape[:2]
    points = np.array(q["points"], dtype=np.float64).reshape(-1, 3)
    vertices = projected(points[84:104], q["fov"], w / h, q["model"])
    intensity, near_edge = band_coverage(vertices, w, h, q["margin"])
    bw, bh = q["blurWidth"], q["blurHeight"]
    blur = np.fromfile(q["blurred"], dtype=np.float32).astype(np.float64).reshape(bh, bw, 4)
    bx = (np.arange(w) + 0.5) * bw / w - 0.5
    by = (np.arange(h) + 0.5) * bh / h - 0.5
    blurred = eight_bit_sample(blur, bx, by, True)
    w709 = np.array([0.2126, 0.7152, 0.0722, 0.0])
    luma = picture @ w709
    highlight = (picture - blurred) @ w709
    region = 1 - np.abs(np.nan_to_num(intensity, nan=1.0))
    gloss = (luma * highlight * region * region >= 0.045) & ~np.isnan(intensity)
    alpha = picture[..., 3:4]
    opaque = alpha > 1e-5
    rgb = np.minimum(picture[..., :3] / np.where(opaque, alpha, 1.0), 1.0)
    enhanced = np.concatenate([np.sqrt(rgb) * alpha, alpha], axis=-1)
    factor = (gloss[..., None] & opaque) * q["strength"]
    result = picture * (1 - factor) + enhanced * factor
    coverage = np.zeros_like(picture)
    coverage[..., 0] = ~np.isnan(intensity)
    coverage[..., 1] = near_edge
    return np.concatenate([result, coverage], axis=0)


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    picture = picture.reshape(int(height), int(width), 4)
    effect = {"inflation": inflation, "neat": neat, "local highlight": local_highlight}[kind]
    effect(picture, json.loads(parameters)).astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
