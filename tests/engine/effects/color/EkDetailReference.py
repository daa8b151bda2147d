#!/usr/bin/env python3
"""Reference pictures of the detail and cartoon looks, in numpy.

    EkDetailReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first; OUTPUT receives the effect's picture the same way. PARAMETERS is
a JSON object. KIND is "highpass", "surfaceblur", "xyderivative",
"tangentfield" (with "tensorPath") or "cartoon" (with "grayscale", the
LUT left out, on the tensor path). Intermediate pictures
are stored as the GPU stores them: 8-bit when "eightBit" is true, else half
floats. Coordinates are those of the picture, top row first: both texture
orientations must give it.
"""
import json
import sys

import numpy as np

from EkColorCorrectionReference import grid, sample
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


# ---- cartoon ------------------------------------------------------------------------------


def gauss(taps, s):
    m = (taps - 1) // 2
    g = np.exp(-((np.arange(taps) - m) ** 2) / (2 * s * s))
    return g / g.sum()


def edge_keeping(taps_of, weights, norm):
    """The bilateral form: centre and the other taps (k, picture) by offset."""
    m = (len(weights) - 1) // 2
    centre = taps_of(0)
    acc = weights[m] * centre
    total = np.full(centre.shape[:2] + (1,), weights[m])
    for i in range(len(weights)):
        if i == m:
            continue
        t = taps_of(i - m)
        d = np.minimum(np.linalg.norm(t[..., :3] - centre[..., :3], axis=-1) * norm, 1.0)
        w = weights[i] * (1 - d)[..., None]
        acc += w * t
        total += w
    return acc / total


def band(c, grayscale):
    y = c[..., 0] * 0.2126 + c[..., 1] * 0.7152 + c[..., 2] * 0.0722
    u = -0.09991 * c[..., 0] - 0.33609 * c[..., 1] + 0.436 * c[..., 2]
    v = 0.615 * c[..., 0] - 0.55861 * c[..., 1] - 0.05639 * c[..., 2]
    low, step = 0.23, 0.154
    if grayscale:
        y = np.where(y < low + 0.4 * (1 - low), 0.43, np.where(y < low + 0.75 * (1 - low), 0.86, 1.0))
        u, v = u * 0.05, v * 0.1
    else:
        y = np.floor(np.maximum(y - low, 0) / step + 0.5) * step + low
    return np.stack([y + 1.28033 * v, y - 0.21482 * u - 0.38059 * v, y + 2.12798 * u, c[..., 3]],
                    axis=-1)


def xdog(smoothed, eight):
    luma = smoothed[..., :3] @ np.array([0.2126, 0.7152, 0.0722])
    ng, wg = gauss(3, 0.5), gauss(5, 0.8)

    def pair(values_n, values_w, horizontal):
        narrow = sum(ng[i - 1] * along(values_n, i - 2, horizontal) for i in range(1, 4))
        wide = sum(wg[i] * along(values_w, i - 2, horizontal) for i in range(5))
        return narrow, wide

    narrow, wide = pair(luma, luma, True)
    narrow, wide = store(narrow, eight), store(wide, eight)
    narrow, wide = pair(narrow, wide, False)
    tau = 0.983 - 0.015 * (1 - smoothstep(0.5, 1.0, narrow))
    return smoothstep(0.0025, 0.0175, narrow - tau * wide)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)


def cartoon(picture, q):
    eight = q["eightBit"]
    h, w = picture.shape[:2]
    hh, hw = max(h // 2, 1), max(w // 2, 1)
    u, v = grid(hw, hh)
    k3 = gauss(3, 0.75)
    t = store(edge_keeping(lambda k: sample(picture, u + k * 2 / hw, v), k3, 4.5), eight)
    smoothed = store(edge_keeping(lambda k: sample(t, u, v + k * 2 / hh), k3, 4.5), eight)
    k7 = gauss(7, 2.25)
    t2 = store(edge_keeping(lambda k: along(smoothed, 2 * k, True), k7, 2.0), eight)
    graded = store(band(edge_keeping(lambda k: along(t2, 2 * k, False), k7, 2.0),
                        q["grayscale"]), eight)
    lines = np.concatenate([graded[..., :3], store(xdog(smoothed, eight), eight)[..., None]], -1)
    a = lines[..., 3:4]
    over = store(np.concatenate([lines[..., :3] * a, a * a], -1), eight)
    flow = store(tangentfield(over, {"tensorPath": True}), eight)
    # The full-size integration, in picture coordinates (v grows downwards;
    # the flow's y grows upwards).
    fu, fv = grid(w, h)
    sx, sy = 1 / hw, 1 / hh
    weights = gauss(9, 3.0)

    def direction(pu, pv):
        d = 2 * sample(flow, pu, pv)[..., :2] - 1
        return d[..., 0], d[..., 1]

    ox, oy = direction(fu, fv)
    total = weights[4] * sample(lines, fu, fv)
    steps = np.zeros_like(fu)
    for sign, order in ((1, (5, 6, 7, 8)), (-1, (3, 2, 1, 0))):
        pu, pv = fu.copy(), fv.copy()
        dx, dy = sign * ox, sign * oy
        qx, qy = dx, dy
        for n, k in enumerate(order):
            pu, pv = pu + dx * sx, pv - dy * sy
            steps += np.hypot(dx, dy)
            total += weights[k] * sample(lines, pu, pv)
            if n < 3:
                dx, dy = direction(pu, pv)
                turn = np.sign(qx * dx + qy * dy)
                dx, dy = dx * turn, dy * turn
                qx, qy = dx, dy
    line = smoothstep(0.3, 0.7, total[..., 3])
    line = np.where(steps == 0, np.maximum(line, sample(lines, fu - sx, fv)[..., 3]), line)
    edge = np.zeros(3) if q["grayscale"] else np.array([0.293, 0.0742, 0.2188])
    colour = edge * (1 - line[..., None]) + total[..., :3] * line[..., None]
    alpha = picture[..., 3:4]
    return np.concatenate([colour * alpha, alpha], -1)


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    picture = picture.reshape(int(height), int(width), 4)
    effect = {"highpass": highpass, "surfaceblur": surfaceblur, "xyderivative": xyderivative,
              "tangentfield": tangentfield, "cartoon": cartoon}[kind]
    effect(picture, json.loads(parameters)).astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
