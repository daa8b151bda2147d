#!/usr/bin/env python3
"""Reference pictures of the halving chain, the definition, the fill colour
and the texture style, in numpy.

    EkLocalContrastReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first; OUTPUT receives the effect's picture the same way (for "halving"
the "width" x "height" target of the parameters). PARAMETERS is a JSON
object. KIND is "halving", "definition", "fillcolor" or "texturestyle".
Intermediate pictures are stored as the GPU stores them: 8-bit when
"eightBit" is true, else half floats.
"""
import json
import sys

import numpy as np

from EkColorCorrectionReference import bilateral
from EkColorEffectReference import bilinear, nearest, store

LUMA = np.array([0.2126, 0.7152, 0.0722])


def sample(picture, w, h, linear=True):
    """The picture sampled at the centres of a w x h grid over it."""
    sh, sw = picture.shape[:2]
    xs = (np.arange(w) + 0.5) * sw / w - 0.5
    ys = (np.arange(h) + 0.5) * sh / h - 0.5
    return bilinear(picture, xs, ys) if linear else nearest(picture, xs, ys)


def resampled(picture, w, h, eight):
    sh, sw = picture.shape[:2]
    return store(sample(picture, w, h, (sw, sh) != (w, h)), eight)


def halving(picture, w, h, eight):
    sh, sw = picture.shape[:2]
    cw, ch = sw // 2, sh // 2
    level = picture
    while cw >= w:
        if cw == w:
            return resampled(level, w, h, eight)
        level = resampled(level, cw, max(ch, 1), eight)
        cw //= 2
        ch //= 2
    return resampled(level, w, h, eight)


def grid_sizes(w, h):
    e = 16
    while e < max(w, h):
        e *= 2
    f = max(e // 2, 16) // 16
    small = (16, max(h // f, 1)) if w > h else (max(w // f, 1), 16)
    return small, (small[0] * f, small[1] * f)


def smoothed(picture, eight):
    return store(bilateral(picture, {"sampleCount": 5, "normFactor": 4.5, "intensity": 1.0,
                                     "eightBit": eight}), eight)


def grey_of(rgb_a):
    g = rgb_a[..., :3] @ LUMA
    return np.stack([g, g, g, rgb_a[..., 3]], axis=-1)


def curve(x, root_mean, k):
    q = np.sqrt(np.maximum(x, 0.0))
    d = q * (1 - q)
    return np.clip(q - k * d * (root_mean - q), 0.0, 1.0) ** 2


YIQ = np.array([[0.299, 0.587, 0.114], [0.5959, -0.2746, -0.3213], [0.2115, -0.5227, 0.3112]])
RGB_OF_YIQ = np.array([[1, 0.956, 0.619], [1, -0.272, -0.647], [1, -1.106, 1.703]])


def definition(picture, q):
    eight = q["eightBit"]
    h, w = picture.shape[:2]
    (sw, sh), (mw, mh) = grid_sizes(w, h)
    grey = store(grey_of(sample(picture, mw, mh, (w, h) != (mw, mh))), eight)
    mean = smoothed(halving(grey, sw, sh, eight), eight)
    d = grey[..., 0] - sample(mean, mw, mh)[..., 0]
    variance = store(np.repeat((d * d)[..., None], 4, axis=-1), eight)
    deviation = store(np.sqrt(halving(variance, sw, sh, eight)), eight)
    g = halving(deviation, 1, 1, eight)[0, 0, 0]
    r = np.clip(g / np.maximum(deviation[..., 0], 0.0001), 0, 1) ** 1.15
    r = r * (1 + mean[..., 0] ** 2 * q["highlightBoost"] * 2)
    contrast = smoothed(store(np.repeat((0.1 * r)[..., None], 4, axis=-1), eight), eight)
    root_mean = np.sqrt(np.maximum(sample(mean, w, h)[..., :1], 0.0))
    k = 30 * sample(contrast, w, h)[..., :1]
    rgb, a = picture[..., :3], picture[..., 3:4]
    yiq = rgb @ YIQ.T
    yiq[..., :1] = np.clip(curve(yiq[..., :1], root_mean, k), 0, 1)
    luma_path = np.clip(yiq @ RGB_OF_YIQ.T, 0, 1)
    colour_path = np.clip(curve(rgb, root_mean, k), 0, 1)
    adjusted = np.minimum(0.75 * colour_path + 0.25 * luma_path, a)
    t = q["intensity"]
    return np.concatenate([rgb * (1 - t) + adjusted * t, a], axis=-1)


def fillcolor(picture, q):
    eight = q["eightBit"]
    colour = np.array(q["color"][:3])
    y = colour @ LUMA
    u = colour @ np.array([-0.09991, -0.33609, 0.436])
    v = colour @ np.array([0.615, -0.55861, -0.05639])
    scale = 1.0
    if q["fillLuma"]:
        mean = np.floor(np.clip(halving(picture, 1, 1, eight)[0, 0, :3], 0, 1) * 255 + 0.5) / 255
        m = mean @ LUMA
        scale = y * (1.0 if m < 1 / 255 else 1 / m)
    gain = q.get("hdrGain", 1.0) if not eight and q.get("hdrGain", 1.0) > 1.0 else 1.0
    scale, u, v = scale * gain, u * gain, v * gain
    a = picture[..., 3:4]
    yy = (picture[..., :3] @ LUMA)[..., None] * scale
    uu, vv = u * a, v * a
    rgb = np.concatenate([yy + 1.28033 * vv, yy - 0.21482 * uu - 0.38059 * vv, yy + 2.12798 * uu],
                         axis=-1)
    return np.concatenate([rgb, a], axis=-1)


def texturestyle(picture, q):
    tw, th = q["texWidth"], q["texHeight"]
    texture = np.fromfile(q["texture"], dtype=np.uint8).reshape(th, tw, 4) / 255.0
    h, w = picture.shape[:2]
    s = q["texScale"]
    xs = ((np.arange(w) + 0.5) / w * s) * tw - 0.5
    ys = ((np.arange(h) + 0.5) / h * s) * th - 0.5
    p = nearest(texture, xs, ys)[..., :3]
    o, a = picture[..., :3], picture[..., 3:4]
    c = o + (1.6 * p - 0.8) * q["intensity"]
    return np.concatenate([o * (1 - a) + c * a, a], axis=-1)


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    picture = picture.reshape(int(height), int(width), 4)
    q = json.loads(parameters)
    if kind == "halving":
        result = halving(picture, q["width"], q["height"], q["eightBit"])
    else:
        result = {"definition": definition, "fillcolor": fillcolor,
                  "texturestyle": texturestyle}[kind](picture, q)
    result.astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
