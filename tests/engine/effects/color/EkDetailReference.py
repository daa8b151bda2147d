#!/usr/bin/env python3
"""Reference pictures of the detail and cartoon looks, in numpy.

    EkDetailReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first; OUTPUT receives the effect's picture the same way. PARAMETERS is
a JSON object. KIND is "highpass", "surfaceblur", "xyderivative" or
"tangentfield" (with "tensorPath"). Intermediate pictures
are stored as the GPU stores them: 8-bit when "eightBit" is true, else half
floats. Coordinates are those of the picture, top row first: both texture
orientations must give it.
"""
import json
import sys

import numpy as np

from EkColorEffectReference import bilinear, nearest, store

# ---- surface blur and high-pass -----------------------------------------------------------


def surface_taps(radius):
    r = min(max(radius, 0.0), 20.0)
    c = 3 + 2 * int(r / 2)
    m = c // 2
    n = c if m % 2 else c + 2
    whole = abs(int(r / m + 0.5) * m - r) < 0.01
    return r, n, m, whole


def norm_factor(threshold):
    with np.errstate(divide="ignore"):
        return np.float32(1.0) / np.float32(threshold * 2.5)


def surface_pass(picture, n, step, norm, horizontal, near):
    h, w = picture.shape[:2]
    xs, ys = np.arange(w, dtype=np.float64), np.arange(h, dtype=np.float64)
    sample = nearest if near else bilinear

    def tap(k):
        o = k * step
        return sample(picture, xs + o, ys) if horizontal else sample(picture, xs, ys + o)

    middle = (n - 1) // 2
    centre = tap(0)
    acc = centre.copy()
    total = np.ones((h, w, 1))
    for i in range(n):
        if i == middle:
            continue
        s = tap(i - middle)
        dist = np.linalg.norm(s[..., :3] - centre[..., :3], axis=-1)
        with np.errstate(invalid="ignore"):
            d = np.where(dist > 0, np.minimum(dist * float(norm), 1.0), 0.0)[..., None]
        acc += s * (1 - d)
        total += 1 - d
    return acc / total


def surfaceblur(picture, q):
    r, n, m, whole = surface_taps(q["radius"])
    norm = norm_factor(q["threshold"])
    t = store(surface_pass(picture, n, r / m, norm, True, whole), q["eightBit"])
    return surface_pass(t, n, r / m, norm, False, whole)


def highpass(picture, q):
    r, n, m, whole = surface_taps(q["radius"])
    norm = norm_factor(q["threshold"])
    t = store(surface_pass(picture, n, r / m, norm, True, whole), q["eightBit"])
    blur = surface_pass(t, n, r / m, norm, False, True)
    return np.concatenate([picture[..., :3] - blur[..., :3] + 0.5, blur[..., 3:4]], axis=-1)


# ---- structure tensor and tangent field ---------------------------------------------------


def shifted(picture, dx, dy):
    """The picture moved so that each pixel reads its neighbour dx right and dy up."""
    h, w = picture.shape[:2]
    xs = np.clip(np.arange(w) + dx, 0, w - 1)
    ys = np.clip(np.arange(h) - dy, 0, h - 1)
    return picture[ys][:, xs]


def structure_tensor(picture):
    rgb = picture[..., :3]
    tl, t, tr = shifted(rgb, -1, 1), shifted(rgb, 0, 1), shifted(rgb, 1, 1)
    left, right = shifted(rgb, -1, 0), shifted(rgb, 1, 0)
    bl, b, br = shifted(rgb, -1, -1), shifted(rgb, 0, -1), shifted(rgb, 1, -1)
    gx = (tr - tl) + 2 * (right - left) + (br - bl)
    gy = (tl - bl) + 2 * (t - b) + (tr - br)
    return (gx * gx).sum(-1), (gx * gy).sum(-1), (gy * gy).sum(-1)


def xyderivative(picture, q):
    e, f, g = structure_tensor(picture)
    return np.stack([e, f, (g + 1) / 2, np.ones_like(e)], axis=-1)


def least_change(e, f, g):
    lambda2 = ((e + g) - np.sqrt((e - g) ** 2 + 4 * f * f)) / 2
    v = np.stack([lambda2 - g, f], axis=-1)
    length = np.linalg.norm(v, axis=-1, keepdims=True)
    v = np.where(length > 0.001, v / np.maximum(length, 1e-30), v)
    return np.concatenate([(v + 1) / 2, np.zeros_like(e)[..., None], np.ones_like(e)[..., None]],
                          axis=-1)


def along(picture, k, horizontal):
    return shifted(picture, k, 0) if horizontal else shifted(picture, 0, -k)


def five_average(picture, horizontal):
    return sum(along(picture, k, horizontal) for k in range(-2, 3)) / 5


def smooth_directions(picture, horizontal):
    c = 2 * picture[..., :2] - 1
    total = c.copy()
    for k in (-2, -1, 1, 2):
        t = 2 * along(picture, k, horizontal)[..., :2] - 1
        total += t * np.sign((c * t).sum(-1, keepdims=True))
    length = np.linalg.norm(total, axis=-1, keepdims=True)
    r = total / np.maximum(length, 1e-30)
    smoothed = np.concatenate([(r + 1) / 2, np.zeros_like(length), np.ones_like(length)], axis=-1)
    return np.where(np.linalg.norm(c, axis=-1, keepdims=True) < 0.01, picture, smoothed)


def tangentfield(picture, q):
    if q["tensorPath"]:
        tensor = np.stack(structure_tensor(picture) + (np.ones(picture.shape[:2]),), axis=-1)
        t1 = store(tensor, False)
        t2 = store(five_average(t1, True), False)
        e, f, g, _ = np.moveaxis(five_average(t2, False), -1, 0)
        return least_change(e, f, g)
    d1 = store(least_change(*structure_tensor(picture)), q["eightBit"])
    d2 = store(smooth_directions(d1, True), q["eightBit"])
    return smooth_directions(d2, False)


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    picture = picture.reshape(int(height), int(width), 4)
    effect = {"highpass": highpass, "surfaceblur": surfaceblur, "xyderivative": xyderivative,
              "tangentfield": tangentfield}[kind]
    effect(picture, json.loads(parameters)).astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
