#!/usr/bin/env python3
"""Reference pictures of the edge effect and the master keyer, in numpy.

    EkEdgeKeyerReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first; OUTPUT receives the effect's picture the same way. PARAMETERS is
a JSON object. KIND is "edge", "shining" or "keyer". Intermediate pictures
are stored as the GPU stores them: 8-bit when "eightBit" is true, else half
floats; an 8-bit target clamps what is drawn into it before blending.
"""
import json
import sys

import numpy as np

from EkColorCorrectionReference import bilateral
from EkColorEffectReference import bilinear, gauss, nearest, store


def drawn(colour, eight_bit):
    return np.clip(colour, 0.0, 1.0) if eight_bit else colour


def over_picture(src, picture, keep):
    """The edge programs' blending onto a copy of the picture: alone,
    weighted by the picture's alpha, or over it; the picture's alpha stays."""
    a = picture[..., 3:4]
    rgb = src[..., :3] + picture[..., :3] * (1 - src[..., 3:4]) if keep else src[..., :3] * a
    return np.concatenate([rgb, a], axis=-1)


# ---- edge ----------------------------------------------------------------------------------

def red_at(source, dx, dy, width):
    """The red channel `dx` right and `dy` up, `width` pixels a step."""
    h, w = source.shape[:2]
    return bilinear(source, np.arange(w) + dx * width, np.arange(h) - dy * width)[..., 0]


def edge_colour(source, q):
    r = lambda dx, dy: red_at(source, dx, dy, q["width"])
    if q["operator"] == "roberts":
        g = np.abs(source[..., 0] - r(1, 1)) + np.abs(r(0, 1) - r(1, 0))
    else:
        hor = 2 * r(1, 0) + r(1, 1) + r(1, -1) - 2 * r(-1, 0) - r(-1, 1) - r(-1, -1)
        ver = 2 * r(0, 1) + r(-1, 1) + r(1, 1) - 2 * r(0, -1) - r(-1, -1) - r(1, -1)
        g = np.sqrt(hor * hor + ver * ver) * 0.1768
    t = q["threshold"]
    x = np.clip((g - t) / 0.4, 0, 1)
    soft = x * x * (3 - 2 * x)
    hard = (g >= t).astype(float)
    g = g * (hard + (soft - hard) * q["smooth"])
    g = np.minimum(g * 10 * q["strength"], 1)[..., None]
    colour = np.concatenate([np.array(q["color"], dtype=float), [1.0]])
    return colour * g * source[..., 3:4]


def edge_onto(picture, source, q):
    src = drawn(edge_colour(source, q), q["eightBit"])
    return over_picture(src, picture, q["keep"])


def edge(picture, q):
    return edge_onto(picture, picture, q)


def shining(picture, q):
    eight, keep = q["eightBit"], q["keep"]
    h, w = picture.shape[:2]
    smoothed = store(bilateral(picture, {"intensity": 1.0, "normFactor": 8.0, "sampleCount": 5,
                                         "eightBit": eight}), eight)
    edges = store(edge_onto(picture, smoothed, {
        "operator": "roberts", "color": [1, 1, 1], "strength": 1.0, "width": 10.0,
        "threshold": 0.1, "smooth": 1.0, "eightBit": eight, "keep": keep}), eight)
    blur = lambda p, r: store(gauss(p, {"radius": r, "width": w, "height": h, "eightBit": eight}),
                              eight)
    fg, mask = blur(picture, 100.0), 3 * blur(edges, 120.0)
    screen = 1 - (1 - picture[..., :3]) * (1 - fg[..., :3])
    lit = picture + (np.concatenate([screen, fg[..., 3:4]], axis=-1) - picture) * mask
    src = drawn(np.concatenate([lit[..., :3], picture[..., 3:4]], axis=-1), eight)
    return over_picture(src, picture, keep)


# ---- master keyer ----------------------------------------------------------------------------

def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)


def luma(rgb):
    return rgb @ np.array([0.2126, 0.7152, 0.0722])


def key_chroma(q):
    r, g, b = q["key"]
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    u, v = 0.46993 * (b - y), 0.78105 * 0.70894307 * (r - y)
    length = max(np.hypot(u, v), 0.01)
    s = q["softness"]
    border = s * 0.436 * 1.41421 + length if s >= 0 else max((s + 1) * length, 0.01)
    return y, length, np.arctan2(v, u), border


def wedge(c, q, premultiplying):
    """The master program's alpha, the pixel's luma and its rotated chroma."""
    key_y, length, theta, border = key_chroma(q)
    y = luma(c[..., :3])
    u = c[..., :3] @ np.array([-0.09991, -0.33609, 0.436])
    v = c[..., :3] @ np.array([0.436, -0.3960227, -0.0399773])
    x = np.cos(theta) * u + np.sin(theta) * v
    yr = -np.sin(theta) * u + np.cos(theta) * v
    aperture = q["aperture"] * np.pi / 180
    tu = length - np.abs(yr) * np.tan(min((aperture - 3.14159) / 2, 1.57079))
    k = smoothstep(tu - border, tu, x) - np.abs(y - key_y) / 1.41421
    alpha = np.clip(1 - k, 0, 1)
    a = c[..., 3]
    if not premultiplying:
        alpha = alpha * a
    return np.where(a == 0, 0.0, alpha), y, x, yr, length, theta


def master(c, q, premultiplying):
    alpha, _, _, _, _, _ = wedge(c, q, premultiplying)
    return np.concatenate([c[..., :3], alpha[..., None]], axis=-1)


def spill(c, q, premultiplying):
    alpha, y, x, yr, length, theta = wedge(c, q, premultiplying)
    p = q["spillIntensity"]
    x2 = np.where(x >= -0.436 * p, (x - length) * (1 - length ** p), x)
    u2 = np.cos(theta) * x2 - np.sin(theta) * yr
    v2 = np.sin(theta) * x2 + np.cos(theta) * yr
    rgb = np.stack([y + 1.80597 * v2, y - 0.21482 * u2 - 0.5368414 * v2, y + 2.12798 * u2], -1)
    return np.concatenate([rgb, alpha[..., None]], axis=-1)


def hue(r, g, b):
    return np.degrees(np.arctan2(0.866 * (g - b), 0.5 * (2 * r - g - b)))


def hsv(c, q, premultiplying):
    r, g, b = q["key"]
    key_y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    centre_sat = np.hypot(0.46993 * (b - key_y), 0.78105 * (r - key_y)) / 0.75387
    rgb = c[..., :3]
    u = rgb @ np.array([-0.09991, -0.33609, 0.436])
    v = rgb @ np.array([0.615, -0.55861, -0.05639])
    dh = hue(rgb[..., 0], rgb[..., 1], rgb[..., 2]) - hue(r, g, b)
    dh = np.where(dh >= 180, dh - 360, dh)
    dh = np.where(dh <= -180, dh + 360, dh)

    def inside(d, width, roll):
        roll = max(roll, 0.01)
        return np.clip((width / 2 + roll - np.abs(d)) / roll, 0, 1)

    k = (inside(dh, q["aperture"], q["hueRollOff"]) *
         inside(np.hypot(u, v) / 0.75387 - centre_sat, q["satWidth"], q["satRollOff"]) *
         inside(rgb.max(axis=-1) - max(r, g, b), q["valWidth"], q["valRollOff"]))
    return np.concatenate([rgb, ((1 - k) * c[..., 3])[..., None]], axis=-1)


def rgb_sphere(c, q, premultiplying):
    d = np.linalg.norm(c[..., :3] - np.array(q["key"]), axis=-1)
    aperture, lo = q["aperture"] / 360, 1 - q["rgbSoftness"]
    k = np.where(d > aperture, 1.0, smoothstep(lo, aperture, d) if aperture > lo else 0.0)
    alpha = np.clip(k, 0, 1)
    if not premultiplying:
        alpha = alpha * c[..., 3]
    return np.concatenate([c[..., :3], alpha[..., None]], axis=-1)


def written(colour, premultiplying, eight_bit):
    src = drawn(colour, eight_bit)
    if premultiplying:
        src = np.concatenate([src[..., :3] * src[..., 3:4], src[..., 3:4]], axis=-1)
    return store(src, eight_bit)


def shrink_pass(picture, sigma, horizontal):
    w = [np.exp(-(2 - i) ** 2 / (2 * sigma * sigma)) for i in range(3)]
    total = 2 * w[0] + 2 * w[1] + w[2]
    h, wd = picture.shape[:2]
    xs, ys = np.arange(wd), np.arange(h)
    s = 0
    for j in range(-2, 3):
        tap = nearest(picture, xs + j, ys) if horizontal else nearest(picture, xs, ys + j)
        s = s + w[2 - abs(j)] * tap[..., 3]
    return np.concatenate([picture[..., :3], (1 - np.minimum(total - s, 1))[..., None]], axis=-1)


def keyer(picture, q):
    eight = q["eightBit"]
    sigma = q["shrink"]
    shrinking, straight = sigma >= 0.01, q["straight"]
    premultiplying = not shrinking and not straight
    mode = q["mode"]
    program = hsv if mode == 1 else rgb_sphere if mode == 2 else spill if q["spill"] else master
    keyed = written(program(picture, q, premultiplying), premultiplying, eight)
    if not shrinking:
        return keyed
    across = store(drawn(shrink_pass(keyed, sigma, True), eight), eight)
    return written(shrink_pass(across, sigma, False), not straight, eight)


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    picture = picture.reshape(int(height), int(width), 4)
    effect = {"edge": edge, "shining": shining, "keyer": keyer}[kind]
    effect(picture, json.loads(parameters)).astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
