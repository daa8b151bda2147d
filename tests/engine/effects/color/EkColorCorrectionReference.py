#!/usr/bin/env python3
"""Reference pictures of the colour corrections and the edge-keeping,
directional, zoom and spiral blurs, in numpy.

    EkColorCorrectionReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first; OUTPUT receives the effect's picture the same way. PARAMETERS is
a JSON object. KIND is "basiccc", "tonecc", "coloroffset", "bilateral",
"dirblur", "zoomblur" or "spiralblur". Intermediate pictures are stored as
the GPU stores them: 8-bit when "eightBit" is true, else half floats.
Coordinates are those of the picture, top row first: both texture
orientations must give it.
"""
import colorsys
import json
import sys

import numpy as np

from EkColorEffectReference import bilinear, nearest, store, straight

TO_YUV = np.array([[0.2126, 0.7152, 0.0722], [-0.09991, -0.33609, 0.436],
                   [0.615, -0.55861, -0.05639]])


def to_yuv(rgb):
    return rgb @ TO_YUV.T


def to_rgb(yuv):
    y, u, v = yuv[..., 0], yuv[..., 1], yuv[..., 2]
    return np.stack([y + 1.28033 * v, y - 0.21482 * u - 0.38059 * v, y + 2.12798 * u], axis=-1)


def with_alpha(rgb, picture):
    a = picture[..., 3:4]
    return np.concatenate([rgb * a, a], axis=-1)


# ---- basic colour correction --------------------------------------------------------------

GROUPS = ("master", "shadows", "midtones", "highlights")


def group(q, name):
    """A group's values with their neutral defaults."""
    g = {"saturation": 1.0, "contrast": 1.0, "hue": 0.0, "strength": 0.0, "gain": 1.0,
         "gains": [1.0, 1.0, 1.0], "offset": 0.0, "offsets": [0.0, 0.0, 0.0]}
    g.update(q.get(name, {}))
    return g


def balance(g):
    r, gr, b = colorsys.hsv_to_rgb((g["hue"] % 360.0) / 360.0, 1.0, 1.0)
    y = 0.2126 * r + 0.7152 * gr + 0.0722 * b
    return (b - y) * 0.46993 * g["strength"], (r - y) * 0.78105 * g["strength"]


def gain_vector(g):
    return g["gain"] * np.array(g["gains"])


def offset_vector(g):
    return g["offset"] + np.array(g["offsets"])


def basiccc(picture, q):
    g = group(q, "master")
    yuv = to_yuv(straight(picture))
    yuv[..., 1:] = yuv[..., 1:] * g["saturation"] + np.array(balance(g))
    rgb = to_rgb(yuv) * gain_vector(g) + offset_vector(g)
    return with_alpha(0.5 + (rgb - 0.5) * g["contrast"], picture)


def tone_weights():
    """The 128-texel tone-weight texture, as bytes over 255."""
    c = np.arange(128) / 127.0
    s = np.exp(-c ** 2 / (2 * 0.2 ** 2))
    h = np.exp(-(1 - c) ** 2 / (2 * 0.2 ** 2))
    s[0], h[0], s[-1], h[-1] = 1.0, 0.0, 0.0, 1.0
    m = np.maximum(0.0, 1.0 - s - h)
    m[0] = m[-1] = 0.0
    return np.floor(np.stack([s, m, h], axis=-1) * 255.0 + 0.5) / 255.0


def tonecc(picture, q):
    groups = [group(q, name) for name in ("shadows", "midtones", "highlights", "master")]
    yuv = to_yuv(straight(picture))
    index = np.clip(np.floor(np.clip(yuv[..., 0], 0, 1) * 127.0 + 0.5).astype(int), 0, 127)
    w = np.concatenate([tone_weights()[index], np.ones(index.shape + (1,))], axis=-1)
    factor = np.ones(index.shape)
    uv = np.zeros(index.shape + (2,))
    for i, g in enumerate(groups):
        factor = factor * (1 + (g["saturation"] - 1) * w[..., i])
        uv += w[..., i:i + 1] * np.array(balance(g))
    yuv[..., 1:] = yuv[..., 1:] * factor[..., None] + uv
    k = [1 + (g["contrast"] - 1) * w[..., i:i + 1] for i, g in enumerate(groups)]
    master = groups[3]
    rgb = to_rgb(yuv) * gain_vector(master) + offset_vector(master)
    rgb = 0.5 + (rgb - 0.5) * k[3]
    for i in range(3):
        wi = w[..., i:i + 1]
        rgb = rgb * (1 + (gain_vector(groups[i]) - 1) * wi) + offset_vector(groups[i]) * wi
        rgb = 0.5 + (rgb - 0.5) * k[i]
    return with_alpha(rgb, picture)


def coloroffset(picture, q):
    gain = q["hdrGain"] if not q["eightBit"] and q.get("hdrGain", 1.0) > 1.0 else 1.0
    offset = to_yuv(np.array(q["color"][:3])) * gain
    yuv = to_yuv(np.minimum(straight(picture), 1.0))
    yuv = np.concatenate([yuv[..., :1] * offset[0], yuv[..., 1:] + offset[1:]], axis=-1)
    return with_alpha(to_rgb(yuv), picture)


# ---- bilateral filter ---------------------------------------------------------------------

def bilateral_weights(taps):
    m = (taps - 1) // 2
    s = 0.75 * m
    g = np.exp(-((np.arange(taps) - m) ** 2) / (2 * s * s))
    return g / g.sum()


def bilateral_pass(picture, weights, norm, horizontal):
    n = len(weights)
    m = (n - 1) // 2
    h, w = picture.shape[:2]
    ys, xs = np.arange(h), np.arange(w)

    def tap(i):
        o = 2 * (i - m)
        return nearest(picture, xs + o, ys) if horizontal else nearest(picture, xs, ys + o)

    centre = picture
    total = np.full((h, w, 1), weights[m])
    acc = weights[m] * centre
    for i in range(n):
        if i == m:
            continue
        s = tap(i)
        d = np.minimum(np.linalg.norm(s[..., :3] - centre[..., :3], axis=-1) * norm, 1.0)[..., None]
        wi = weights[i] * (1 - d)
        acc += wi * s
        total += wi
    return acc / total


def bilateral(picture, q):
    count = min(max(int(q["sampleCount"]), 3), 10)
    taps = count if count % 2 else count + 1
    weights = bilateral_weights(taps)
    eight = q["eightBit"]
    t1 = store(bilateral_pass(picture, weights, q["normFactor"], True), eight)
    t2 = store(bilateral_pass(t1, weights, q["normFactor"], False), eight)
    return picture * (1 - q["intensity"]) + t2 * q["intensity"]


# ---- directional and zoom blurs -----------------------------------------------------------

def sample(picture, u, v):
    """Bilinear samples at normalised picture coordinates (arrays of one shape)."""
    h, w = picture.shape[:2]
    x = u * w - 0.5
    y = v * h - 0.5
    x0, y0 = np.floor(x).astype(int), np.floor(y).astype(int)
    fx, fy = (x - x0)[..., None], (y - y0)[..., None]

    def at(yi, xi):
        return picture[np.clip(yi, 0, h - 1), np.clip(xi, 0, w - 1)]

    top = at(y0, x0) * (1 - fx) + at(y0, x0 + 1) * fx
    bottom = at(y0 + 1, x0) * (1 - fx) + at(y0 + 1, x0 + 1) * fx
    return top * (1 - fy) + bottom * fy


def grid(w, h):
    v, u = np.meshgrid((np.arange(h) + 0.5) / h, (np.arange(w) + 0.5) / w, indexing="ij")
    return u, v


def halved(picture, w, h, eight):
    u, v = grid(w, h)
    return store(sample(picture, u, v), eight)


def blur_levels(length, count):
    base = 15.0 * 2 ** (count - 1)
    return min((length - base) / base, 1.0)


def dir_step(q, w, h):
    theta = q["angle"] * 0.017453292
    # Up on the screen is up the picture: rows decrease.
    return np.cos(theta) * q["length"] / w / 15.0, -np.sin(theta) * q["length"] / h / 15.0


def dirblur(picture, q):
    h, w = picture.shape[:2]
    u, v = grid(w, h)
    su, sv = dir_step(q, w, h)
    count = q.get("levels", 0)
    if count < 1:
        acc = sum(sample(picture, u + su * (i - 7.5), v + sv * (i - 7.5)) for i in range(16))
        return acc / 16.0
    axis = q["axis"]  # "h", "v" or "d"
    levels = [picture]
    for _ in range(count):
        lh, lw = levels[-1].shape[:2]
        nw = max(lw // 2, 1) if axis != "v" else lw
        nh = max(lh // 2, 1) if axis != "h" else lh
        levels.append(halved(levels[-1], nw, nh, q["eightBit"]))
    a, b = levels[-2], levels[-1]
    t = blur_levels(q["length"], count)
    j = np.arange(-7, 8) / 7.0
    weights = np.exp(-2 * j * j)
    weights /= weights.sum()
    acc = 0
    for i in range(15):
        uu, vv = u + su * (i - 7), v + sv * (i - 7)
        acc = acc + (sample(a, uu, vv) * (1 - t) + sample(b, uu, vv) * t) * weights[i]
    return acc


def zoom_shift(u, v, q, w):
    cu, cv = (q["centerX"] + 1) * 0.5, (1 - q["centerY"]) * 0.5
    du, dv = cu - u, cv - v
    scale = np.maximum(1.0, 2 * np.sqrt(du * du + dv * dv))
    k = q["length"] / w * 2 / 15.0
    return du / scale * k, dv / scale * k


def zoomblur(picture, q):
    h, w = picture.shape[:2]
    u, v = grid(w, h)
    su, sv = zoom_shift(u, v, q, w)
    count = q.get("levels", 0)
    if count < 1:
        return sum(sample(picture, u + su * i, v + sv * i) for i in range(16)) / 16.0
    levels = [picture]
    for _ in range(count):
        lh, lw = levels[-1].shape[:2]
        levels.append(halved(levels[-1], max(lw // 2, 1), max(lh // 2, 1), q["eightBit"]))
    a, b = levels[-2], levels[-1]
    t = blur_levels(q["length"], count)
    return sum(sample(a, u + su * i, v + sv * i) * (1 - t) + sample(b, u + su * i, v + sv * i) * t
               for i in range(16)) / 16.0


# ---- spiral blur --------------------------------------------------------------------------

def mirrored_sample(picture, u, v, mirrored):
    h, w = picture.shape[:2]
    x = u * w - 0.5
    y = v * h - 0.5
    x0, y0 = np.floor(x).astype(int), np.floor(y).astype(int)
    fx, fy = (x - x0)[..., None], (y - y0)[..., None]

    def wrap(i, n):
        if not mirrored:
            return np.clip(i, 0, n - 1)
        m = np.mod(i, 2 * n)
        return np.where(m < n, m, 2 * n - 1 - m)

    def at(yi, xi):
        return picture[wrap(yi, h), wrap(xi, w)]

    top = at(y0, x0) * (1 - fx) + at(y0, x0 + 1) * fx
    bottom = at(y0 + 1, x0) * (1 - fx) + at(y0 + 1, x0 + 1) * fx
    return top * (1 - fy) + bottom * fy


def spiral_rotation(picture, q):
    """The rotation pass for a frame centred on the canvas origin."""
    h, w = picture.shape[:2]
    u, v = grid(w, h)
    # Canvas points, y up, origin at the frame's centre.
    px, py = (u - 0.5) * w, (0.5 - v) * h
    tx, ty = w * q["centerX"] * 0.5, h * q["centerY"] * 0.5
    a = -np.radians(q["rotation"])
    x, y = px - tx, py - ty
    vx = np.cos(a) * x - np.sin(a) * y + tx
    vy = np.sin(a) * x + np.cos(a) * y + ty
    return mirrored_sample(picture, vx / w + 0.5, 0.5 - vy / h, q.get("mirrored", True))


def spiralblur(picture, q):
    h, w = picture.shape[:2]
    middle = store(spiral_rotation(picture, q), q["eightBit"])
    u, v = grid(w, h)
    cu, cv = (q["centerX"] + 1) * 0.5, (1 - q["centerY"]) * 0.5
    dx, dy = (u - cu) * w, (v - cv) * h
    alpha = np.radians(q["angle"] / 15.0)
    acc = 0
    for i in range(16):
        a = alpha * (i - 7.5)
        # Picture rows run down: the turn is mirrored, the set of samples the same.
        rx = np.cos(a) * dx - np.sin(a) * dy
        ry = np.sin(a) * dx + np.cos(a) * dy
        acc = acc + sample(middle, cu + rx / w, cv + ry / h)
    result = acc / 16.0
    if not q.get("fullScreen", True):
        outside = (np.sqrt(dx * dx + dy * dy) > q["radius"])[..., None]
        result = np.where(outside, middle, result)
    return result


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    picture = picture.reshape(int(height), int(width), 4)
    effect = {"basiccc": basiccc, "tonecc": tonecc, "coloroffset": coloroffset,
              "bilateral": bilateral, "dirblur": dirblur, "zoomblur": zoomblur,
              "spiralblur": spiralblur}[kind]
    effect(picture, json.loads(parameters)).astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
