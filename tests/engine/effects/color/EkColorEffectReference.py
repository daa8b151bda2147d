#!/usr/bin/env python3
"""Reference pictures of the colour, tone and detail effects, in numpy.

    EkColorEffectReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first; OUTPUT receives the effect's picture the same way (its size for
"gauss" is the parameters' "width" and "height"). PARAMETERS is a JSON
object, or a list of them: the pictures of each, one after the other. KIND is "adjust" (basic image adjustment), "tint", "gauss" (the
separable Gaussian blur) or "sharpen". Intermediate pictures are stored as
the GPU stores them: 8-bit when "eightBit" is true, else half floats.
"""
import json
import sys

import numpy as np


def store(picture, eight_bit):
    if eight_bit:
        # Halves round up, as the GPU's conversion does.
        return np.floor(np.clip(picture, 0.0, 1.0) * 255.0 + 0.5) / 255.0
    return picture.astype(np.float16).astype(np.float64)


def straight(picture):
    return picture[..., :3] / np.maximum(picture[..., 3:4], 1e-4)


def premultiplied(rgb, alpha_of):
    return np.concatenate([rgb * alpha_of[..., 3:4], alpha_of[..., 3:4]], axis=-1)


def bilinear(picture, xs, ys):
    """Samples at texel coordinates (centres at integers), clamped to the edge."""
    h, w = picture.shape[:2]
    x0 = np.floor(xs).astype(int)
    y0 = np.floor(ys).astype(int)
    fx = (xs - x0)[None, :, None]
    fy = (ys - y0)[:, None, None]
    def at(yi, xi):
        return picture[np.clip(yi, 0, h - 1)][:, np.clip(xi, 0, w - 1)]
    top = at(y0, x0) * (1 - fx) + at(y0, x0 + 1) * fx
    bottom = at(y0 + 1, x0) * (1 - fx) + at(y0 + 1, x0 + 1) * fx
    return top * (1 - fy) + bottom * fy


def nearest(picture, xs, ys):
    h, w = picture.shape[:2]
    xi = np.clip(np.floor(xs + 0.5).astype(int), 0, w - 1)
    yi = np.clip(np.floor(ys + 0.5).astype(int), 0, h - 1)
    return picture[yi][:, xi]


# ---- sRGB and the shared colour functions -------------------------------------------------

def decode(v):
    return np.where(v >= 0.04045, ((200 * np.maximum(v, 0.04045) + 11) / 211) ** 2.4, 25 * v / 323)


def encode(v):
    return np.where(v >= 0.0031308, (211 * np.maximum(v, 0.0031308) ** (1 / 2.4) - 11) / 200,
                    323 * v / 25)


def gray(c):
    return c[..., 0] * 0.299 + c[..., 1] * 0.587 + c[..., 2] * 0.114


YIQ = np.array([[0.299, 0.587, 0.114], [0.5959, -0.2746, -0.3213], [0.2115, -0.5227, 0.3112]])
RGB_OF_YIQ = np.array([[1, 0.956, 0.619], [1, -0.272, -0.647], [1, -1.106, 1.703]])


def with_luma(c, luma):
    yiq = c @ YIQ.T
    yiq[..., 0] = luma
    return np.clip(yiq @ RGB_OF_YIQ.T, 0, 1)


def ga3(x, s):
    return 1 - np.maximum(1 - x, 0) ** np.exp(s)


# ---- basic image adjustment -----------------------------------------------------------------

def tone_blend(c, f):
    return ((1 - f) * c.max(axis=-1) + f * gray(c))[..., None]


def gf(i, sh):
    f = (1 - sh) ** 2.5
    x = np.maximum(i, 0) ** (1 + 9 * f)
    return x * ((1 - f) + f * (3 - 2 * x))


def exposed(c, e, k):
    m = 1 + e * k if e <= 0 else 3 ** e
    return np.clip(c * m, 0, 1)


def blackpointed(c, b, k):
    return np.clip(c - (1 - c) * b * k, 0, 1)


def high_amount(h):
    bell = 0.45 * np.exp(-h * h / 0.75)
    return 0.55 + bell if h <= 0 else 1.45 - bell


def highlight_contrast(c, h):
    p = 3 - 2 * high_amount(h)
    curved = np.maximum(c, 0) ** p
    if h >= 0:
        return np.clip(curved, 0, 1)
    a = np.clip(curved, 0, 1)
    b = with_luma(c, np.clip(np.maximum(gray(c), 0) ** p, 0, 1))
    w = 0.5 + 0.5 * h * h
    return np.clip(w * a + (1 - w) * b, 0, 1)


def keep_beyond_white(c, result, hdr):
    if not hdr:
        return result
    return np.where((c.max(axis=-1) > 1)[..., None], c, result)


def adjust_highlight(c, h, hdr):
    weight = gf(tone_blend(c, 0.9), 0.5)
    if h >= 0:
        result = np.clip(c + (ga3(c, h) - c) * weight, 0, 1)
    else:
        target = exposed(c, h, 0.3)
        a = c + (target - c) * weight * np.exp(2 * (gray(c)[..., None] - c))
        m = np.clip((c - 0.4) * 0.45 / 0.4, 0, 1)
        result = np.clip(a + (highlight_contrast(c, h) - a) * m, 0, 1)
    return keep_beyond_white(c, result, hdr)


def adjust_shadow(c, s, hdr):
    if s > 0:
        s *= 0.6
    weight = gf(1 - tone_blend(c, 0.1), 0.5)
    if s > 0:
        result = c + (ga3(c, 2 * s) - c) * weight * np.exp(1.5 * (c - gray(c)[..., None]))
    else:
        result = c + (blackpointed(c, -s, 0.05) - c) * weight
    return keep_beyond_white(c, np.clip(result, 0, 1), hdr)


def adjust_brightness(c, b):
    if b >= 0:
        m = np.clip(1 - c, 0, 1)
        return np.clip((1 - m ** (b + 1)) + 0.85 * m * b * (1 - m * m) / (b + 1) ** 2, 0, 1)
    g = gray(c)[..., None]
    p = 1 - b
    return np.clip(0.8 * np.maximum(c, 0) ** p + 0.2 * c * np.maximum(g, 0) ** p / (g + 0.001), 0, 1)


def tones(picture, q, hdr):
    scale = 10.0 if hdr else 1.0
    lin = np.clip(decode(straight(picture) / scale), 0, 1)
    h = q["highlight"]
    if abs(h) > 0.001:
        if hdr:
            h *= 2.5 if h <= 0 else 10
        lin = adjust_highlight(lin * scale, h, hdr) / scale
    if abs(q["shadow"]) > 0.001:
        lin = adjust_shadow(lin * scale, q["shadow"], hdr) / scale
    if abs(q["brightness"]) > 0.001:
        lin = adjust_brightness(lin * scale, q["brightness"]) / scale
    e = q["exposure"]
    if abs(e) > 0.001:
        lin = np.clip(lin * (1 + 0.6 * e), 0, 1) if e <= 0 else np.clip(ga3(lin, 1.3 * e), 0, 1)
    if abs(q["blackpoint"]) > 0.001:
        lin = blackpointed(lin, q["blackpoint"], 0.055)
    return premultiplied(np.clip(encode(lin), 0, 1) * scale, picture)


def mean_colour(picture, eight_bit):
    level = picture
    while level.shape[0] >= 2 or level.shape[1] >= 2:
        h, w = level.shape[:2]
        nh, nw = max(1, h // 2), max(1, w // 2)
        xs = (np.arange(nw) + 0.5) * w / nw - 0.5
        ys = (np.arange(nh) + 0.5) * h / nh - 0.5
        level = store(bilinear(level, xs, ys), eight_bit)
    return np.clip(level[0, 0, :3], 0, 1)


def temper(l):
    k = 0.5 ** 0.35
    return 1 - k * (1 - l) ** 0.65 if l >= 0.5 else k * max(l, 0) ** 0.65


def curve(x, m, c):
    s = np.sqrt(np.maximum(x, 0))
    d = s * (1 - s)
    k = np.sqrt(c) * m + (1 - m) * s
    return np.clip((1 - d) * s + d * k, 0, 1) ** 2


def contrast_local(c, a, centre):
    t = temper(centre)
    m = -3 * a
    p = np.clip(curve(c, m, t), 0, 1)
    q = with_luma(c, np.clip(curve(gray(c), m, t), 0, 1))
    return np.clip(0.75 * p + 0.25 * q, 0, 1)


def vibrance(c, v):
    r1 = np.clip(c, 0.0001, 0.9999)
    delta = c - r1
    g = r1.mean(axis=-1, keepdims=True)
    gi = 1 / (g + 0.001)
    gii = 1 / (1 - g + 0.001)
    sat = np.clip(np.maximum((r1 - g) * gii, (g - r1) * gi), -99999, 0.99999)
    s = sat.max(axis=-1, keepdims=True)
    skin = np.clip(4 * np.minimum(r1[..., 0:1] - r1[..., 1:2], 2 * r1[..., 1:2] - r1[..., 2:3]) *
                   (1 - sat[..., 0:1]) * gi, 0, 1)
    skin = 0.7 * skin + 0.15
    tsat = 1 - (1 - s) ** (1 + v)
    boost = np.clip(2 * (1 - skin) * (tsat / (s + 0.001) - 1), -1, 99999)
    g2 = c.mean(axis=-1, keepdims=True)
    return np.clip(np.clip(c + (c - g2) * boost, 0, 1) + delta, 0, 1)


def contrast(picture, mean, q, hdr):
    scale = 10.0 if hdr else 1.0
    centre = 0.25 if q["videoMode"] else mean.sum() / 3
    lin = np.clip(decode(straight(picture) / scale), 0, 1)
    if abs(q["contrast"]) > 0.001:
        lin = contrast_local(lin, q["contrast"], centre)
    s = q["saturation"]
    if abs(s) > 0.001:
        g = lin.mean(axis=-1, keepdims=True)
        lin = np.clip(g + (lin - g) * max(0, 1 + s * (1 if s < 0 else 0.65)), 0, 1)
    if abs(q["vibrance"]) > 0.001:
        lin = vibrance(lin, q["vibrance"])
    return premultiplied(np.clip(encode(lin), 0, 1) * scale, picture)


def adjust(picture, q):
    first = store(tones(picture, q, q["hdr"]), q["eightBit"])
    return contrast(first, mean_colour(first, q["eightBit"]), q, q["hdr"])


# ---- tint --------------------------------------------------------------------------------------

SRGB_TO_XYZ = np.array([[0.4124, 0.3576, 0.1805], [0.2126, 0.7152, 0.0722],
                        [0.0193, 0.1192, 0.9505]])
XYZ_TO_SRGB = np.array([[3.2406254, -1.5372080, -0.4986286], [-0.9689307, 1.8757561, 0.0415175],
                        [0.0557101, -0.2040210, 1.0569960]])


def tint(picture, q):
    matrix = np.array(q["matrix"]).reshape(3, 3).T
    lin = decode(straight(picture))
    return premultiplied(encode(lin @ (XYZ_TO_SRGB @ matrix @ SRGB_TO_XYZ).T), picture)


# ---- blurs -------------------------------------------------------------------------------------

def gauss_kernel(sigma, taps):
    j = np.arange(taps + 1)
    w = np.exp(-j * j / (2 * sigma * sigma)) if sigma > 0 else (j == 0).astype(float)
    return w / (w[0] + 2 * w[1:].sum())


def one_direction(picture, width, height, weights, step, horizontal, linear):
    """A pass into width x height: sums the source at the target's texel centres
    plus j steps (steps in target pixels), as normalised texture coordinates."""
    h, w = picture.shape[:2]
    sample = bilinear if linear else nearest
    u = (np.arange(width) + 0.5) / width
    v = (np.arange(height) + 0.5) / height
    total = 0
    for j in range(-(len(weights) - 1), len(weights)):
        du = j * step / width if horizontal else 0.0
        dv = 0.0 if horizontal else j * step / height
        total = total + weights[abs(j)] * sample(picture, (u + du) * w - 0.5, (v + dv) * h - 0.5)
    return total


def gauss(picture, q):
    r = q["radius"]
    taps = next((n for n in (3, 6, 9, 15) if r <= 1.25 * n), 15)
    spread, g = (r, 1.0) if r <= taps else (taps, r / taps)
    weights = gauss_kernel(spread / 2, taps)
    width, height = q["width"], q["height"]
    middle = store(one_direction(picture, width, height, weights, g, True, g > 1), q["eightBit"])
    return one_direction(middle, width, height, weights, g, False, g > 1)


def sharpen(picture, q):
    weights = gauss_kernel(q["radius"] / 3, 3)
    h, w = picture.shape[:2]
    middle = store(one_direction(picture, w, h, weights, 1.0, True, False), q["eightBit"])
    blurred = one_direction(middle, w, h, weights, 1.0, False, False)
    return picture + q["amount"] * (picture - blurred)


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    picture = picture.reshape(int(height), int(width), 4)
    effect = {"adjust": adjust, "tint": tint, "gauss": gauss, "sharpen": sharpen}[kind]
    q = json.loads(parameters)
    results = [effect(picture, one) for one in (q if isinstance(q, list) else [q])]
    np.concatenate([r.reshape(-1) for r in results]).astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
