#!/usr/bin/env python3
"""Reference pictures of the glitter's highlight map and the beauty's two
smoothing passes, in numpy.

    EkSparkleReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first; OUTPUT receives the picture the same way. PARAMETERS is a JSON
object. KIND is "glitterhighlights" (INPUT is the quarter-size picture the
glitter analyses; OUTPUT its highlight map) or "beauty" (the second pass's
picture without tables). Intermediate pictures are stored as the GPU stores
them: 8-bit when "eightBit" is true, else half floats.
"""
import json
import sys

import numpy as np

from EkColorEffectReference import bilinear, store

LUMA = np.array([0.2126, 0.7152, 0.0722])


def fade_in(edge, x):
    top = min(edge + 0.2, 1.0)
    if top <= edge:
        return (x >= edge).astype(np.float64)
    t = np.clip((x - edge) / (top - edge), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def glitterhighlights(picture, q):
    eight = q.get("eightBit", True)
    luma = store(picture[..., :3] @ LUMA, eight)
    padded = np.pad(luma, 1, mode="edge")
    around = 0.25 * (padded[1:-1, :-2] + padded[1:-1, 2:] + padded[:-2, 1:-1] + padded[2:, 1:-1])
    quantity = q["quantity"]
    coeff = fade_in(0.2 * quantity + (1.0 - quantity), luma) * fade_in(q["minusThresh"],
                                                                       luma - around)
    highlight = store(luma * coeff, eight)
    return np.repeat(highlight[..., None], 4, axis=-1)


def beauty_weights(taps):
    r = (taps - 1) // 2
    s = 2.0 * (r / 2.0) ** 2
    w = np.exp(-np.arange(-r, r + 1) ** 2 / s)
    return w / w.sum()


def edge_sum(centre, taps, weights):
    """The edge-preserving mean: taps lose weight as their luma departs from the centre's."""
    r = len(weights) // 2
    luma = lambda c: c[..., :3] @ LUMA
    total = centre * weights[r]
    weight = np.full(centre.shape[:2], weights[r])
    for k, s in enumerate(taps):
        if k == r:
            continue
        w = weights[k] * (1.0 - np.minimum(np.abs(luma(s) - luma(centre)) * 4.0, 1.0))
        total = total + s * w[..., None]
        weight = weight + w
    return total / weight[..., None]


def chroma_model(u, v, mean, a):
    bu, bv = u - mean[0], v - mean[1]
    return np.exp(-0.5 * (a[0] * bu * bu + 2.0 * a[1] * bu * bv + a[2] * bv * bv))


def beauty(picture, q):
    eight = q.get("eightBit", True)
    h, w = picture.shape[:2]
    taps = q.get("taps", 7)
    weights = beauty_weights(taps)
    r = taps // 2
    step = w / 135.0
    xs, ys = np.arange(w, dtype=np.float64), np.arange(h, dtype=np.float64)
    across = [bilinear(picture, xs + (k - r) * step, ys) for k in range(taps)]
    blurred = store(edge_sum(across[r], across, weights), eight)
    down = [bilinear(picture, xs, ys + (k - r) * step) for k in range(taps)]
    blur = edge_sum(blurred, down, weights)
    color = picture
    test = color[..., :3] * 0.2 + blur[..., :3] * 0.8
    y = test @ LUMA
    u = test @ np.array([-0.09991, -0.33609, 0.436])
    v = test @ np.array([0.436, -0.3960227, -0.0399773])
    skin = chroma_model(u, v, (-0.055528432, 0.07154739), (4690.968, 2655.7769, 2363.17))
    hair = chroma_model(u, v, (-0.002407783, 0.0042250096), (20579.238, 11937.169, 10801.18))
    lip = chroma_model(u, v, (-0.0274, 0.1053), (3304.7437, 737.217, 1317.7054))
    positive = skin + 0.75 * lip
    positive = np.where(positive < 0.01, 0.0, positive)
    negative = np.where(hair >= 0.01, 1.0, 0.0)
    def smooth(e0, e1, x):
        t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
        return t * t * (3.0 - 2.0 * t)
    light = smooth(0.2, 0.45, y) * (1.0 - smooth(0.6, 0.99, y))
    positive = positive * light
    negative = negative * (1.0 - light)
    key = 0.6 * np.sqrt(positive / (0.05 + positive + negative))
    t = (key * q["strength"])[..., None]
    result = color * (1.0 - t) + blur * t
    whiten = q.get("whiten", 0.0)
    if whiten > 0.0:
        result[..., :3] = np.minimum(result[..., :3] + whiten * 0.15 * result[..., 3:4], 1.0)
    return result


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    picture = picture.reshape(int(height), int(width), 4)
    effect = {"glitterhighlights": glitterhighlights, "beauty": beauty}[kind]
    effect(picture, json.loads(parameters)).astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
