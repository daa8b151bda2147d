#!/usr/bin/env python3
"""Reference picture of the skin colour adjustment, in numpy.

    EkSkinColorReference.py adjust INPUT OUTPUT WIDTH HEIGHT PARAMETERS
    EkSkinColorReference.py estimate INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first. "adjust" writes the adjusted picture to OUTPUT the same way;
PARAMETERS is a JSON object: "skinColor" (three numbers), "preset" (1 to
5), "scaleFactor" and "faceFound". The presets are written out here from
their table rather than read from the engine. "estimate" writes one pixel,
the estimated skin colour (R, G, B, 0); PARAMETERS holds "cheeks", the two
landmark pairs [[x, y], [x, y]] that each patch lies between.
"""
import json
import sys

import numpy as np

PRESETS = {
    # rgbGamma, enhanceFactor, iwRGB, stepLB, stepUB, ifSmooth, blackLight
    1: ((0.6, 0.74, 0.8), 0.0, 0.35, 0.05, 0.9, 0.0, 0.0),
    2: ((0.69, 0.79, 0.84), 0.0, 0.35, 0.05, 0.9, 0.0, 0.0),
    3: ((0.73, 0.95, 1.2), 0.6, 0.35, 0.05, 0.95, 1.0, 0.0),
    4: ((0.88, 1.1, 1.25), 0.2, 0.26, 0.05, 0.9, 1.0, 0.08),
    5: ((0.9, 1.12, 1.35), 0.3, 0.26, 0.05, 0.9, 1.0, 0.08),
}

RGB_TO_YIQ = np.array([[0.299, 0.587, 0.114],
                       [0.5959, -0.2746, -0.3213],
                       [0.2115, -0.5227, 0.3112]])
YIQ_TO_RGB = np.array([[1.0, 0.956, 0.619],
                       [1.0, -0.272, -0.647],
                       [1.0, -1.106, 1.703]])


def smoothstep(low, high, x):
    t = np.clip((x - low) / (high - low), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def adjust(picture, q):
    gamma, enhance, iw, step_lb, step_ub, smooth, black = PRESETS[q["preset"]]
    if not q["faceFound"]:
        enhance, iw = 0.0, 100.0
    skin = np.array(q["skinColor"], dtype=np.float64)
    s = q["scaleFactor"]
    alpha = picture[..., 3:4]
    rgb = np.where(alpha > 0, np.clip(picture[..., :3] / np.where(alpha > 0, alpha, 1), 0, 1), 0)
    d = np.linalg.norm(rgb - skin, axis=-1, keepdims=True)
    m = np.exp(-0.5 * d * d / (iw * iw + 1e-8))
    m = m + (smoothstep(step_lb, step_ub, m) - m) * smooth
    adj = rgb + (rgb ** np.array(gamma) - rgb) * m * s
    adj = np.clip(adj + adj * s * black * m, 0, 1)
    yiq = adj @ RGB_TO_YIQ.T
    grey = float(np.dot([0.299, 0.587, 0.114], skin))
    yiq[..., 0] = np.clip(yiq[..., 0] + (yiq[..., 0] - grey) * 0.3 * enhance, 0, 1)
    adj = np.clip(adj + (yiq @ YIQ_TO_RGB.T - adj) * m * s, 0, 1)
    return np.concatenate([adj * alpha, alpha], -1)


def resample(square, side):
    """The square seen through a linear sampler, clamped to its edge, at
    the pixel centres of a square of `side`."""
    n = square.shape[0]
    at = (np.arange(side) + 0.5) * n / side - 0.5
    first = np.floor(at)
    weight = (at - first)[:, None, None]
    low = np.clip(first, 0, n - 1).astype(int)
    high = np.clip(first + 1, 0, n - 1).astype(int)
    rows = square[low] * (1 - weight) + square[high] * weight
    weight = weight.reshape(1, side, 1)
    return rows[:, low] * (1 - weight) + rows[:, high] * weight


def patch_pixel(picture, pair, side):
    """The patch between the landmark pair magnified (nearest) over a
    square of `side`, its mid-tones kept, halved down to one 8-bit pixel
    from the next power of two through half-float squares."""
    (ax, ay), (bx, by) = pair
    centre = np.floor([(ax + bx) / 2.0, (ay + by) / 2.0])
    extent = np.floor(np.hypot(ax - bx, ay - by) * 0.85)
    height, width = picture.shape[:2]
    texels = (np.arange(side) + 0.5) * extent / side
    columns = np.clip(np.floor(centre[0] - extent / 2 + texels), 0, width - 1).astype(int)
    rows = np.clip(np.floor(centre[1] - extent / 2 + texels), 0, height - 1).astype(int)
    rgb = picture[rows][:, columns, :3]
    grey = rgb @ np.array([0.299, 0.587, 0.114])
    kept = ((grey >= 40 / 255) & (grey <= 210 / 255)).astype(np.float64)[..., None]
    square = np.concatenate([rgb * kept, kept], -1)
    current = 1
    while current < side:
        current *= 2
    while current > 1:
        current //= 2
        square = resample(square, current)
        square = square.astype(np.float16).astype(np.float64) if current > 1 else square
    return np.round(square[0, 0] * 255), extent * extent


def estimate(picture, q):
    side = picture.shape[1]
    (p1, w1), (p2, w2) = (patch_pixel(picture, pair, side) for pair in q["cheeks"])
    colour = (p1[:3] * w1 + p2[:3] * w2) / (p1[3] * w1 + p2[3] * w2)
    return np.array([[[colour[0], colour[1], colour[2], 0.0]]])


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    picture = picture.reshape(int(height), int(width), 4)
    effect = {"adjust": adjust, "estimate": estimate}[kind]
    effect(picture, json.loads(parameters)).astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
