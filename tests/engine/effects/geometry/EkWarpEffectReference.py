#!/usr/bin/env python3
"""Reference pictures of the warp effects, in numpy.

    EkWarpEffectReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first, as the input texture stores them; OUTPUT receives the effect's
picture the same way. PARAMETERS is a JSON object, or a list of them: the
pictures of each, one after the other. "bottomUp" tells how the
input texture's rows are stored and "eightBit" how intermediate pictures are.
KIND is "distortion", "emptiness", "mosaic", "ripple" or "heartriver".

The GPU draws the output bottom row first; every effect computes its texture
coordinates on those rows, in float32 as the shaders do, and reads the input
in its own row order.
"""
import json
import sys

import numpy as np

F = np.float32


def store(picture, eight_bit):
    if eight_bit:
        return np.floor(np.clip(picture, 0.0, 1.0) * 255.0 + 0.5) / 255.0
    return picture.astype(np.float16).astype(np.float64)


def texture_rows(picture, bottom_up):
    """The picture in texture row order: row 0 at v = 0."""
    return picture[::-1] if bottom_up else picture


def grid(w, h):
    """Texel-centre coordinates of the output, gl rows (bottom first)."""
    u = ((np.arange(w, dtype=F) + F(0.5)) / F(w))[None, :].repeat(h, 0)
    y = ((np.arange(h, dtype=F) + F(0.5)) / F(h))[:, None].repeat(w, 1)
    return u, y


def input_v(y, bottom_up):
    return y if bottom_up else F(1) - y


def wrap_index(i, n, repeat):
    return np.mod(i, n) if repeat else np.clip(i, 0, n - 1)


def linear(tex, u, v, repeat_u=False, repeat_v=False):
    h, w = tex.shape[:2]
    x = u.astype(np.float64) * w - 0.5
    y = v.astype(np.float64) * h - 0.5
    x0 = np.floor(x).astype(int)
    y0 = np.floor(y).astype(int)
    fx = (x - x0)[..., None]
    fy = (y - y0)[..., None]
    xa, xb = wrap_index(x0, w, repeat_u), wrap_index(x0 + 1, w, repeat_u)
    ya, yb = wrap_index(y0, h, repeat_v), wrap_index(y0 + 1, h, repeat_v)
    top = tex[ya, xa] * (1 - fx) + tex[ya, xb] * fx
    bottom = tex[yb, xa] * (1 - fx) + tex[yb, xb] * fx
    return top * (1 - fy) + bottom * fy


def nearest(tex, u, v):
    """The texel a float32 coordinate falls in, found in float32 as the GPU does."""
    h, w = tex.shape[:2]
    xi = np.clip(np.floor(u.astype(F) * F(w)).astype(int), 0, w - 1)
    yi = np.clip(np.floor(v.astype(F) * F(h)).astype(int), 0, h - 1)
    return tex[yi, xi]


def distortion(picture, p):
    h, w = picture.shape[:2]
    bottom_up = p["bottomUp"]
    tex = texture_rows(picture, bottom_up)
    texels = np.array(p["curve"], dtype=np.float64).reshape(256, 4)
    values = (texels[:, 0] * 256 + texels[:, 1]) / 65535.0 * np.where(texels[:, 2] > 127, 1, -1)
    u, y = grid(w, h)
    v = input_v(y, bottom_up)
    progress = u if p["vertical"] else F(1) - y
    s = progress * F(256) - F(0.5)
    f = s - np.floor(s)
    i0 = np.clip(np.floor(s).astype(int), 0, 255)
    i1 = np.clip(np.floor(s).astype(int) + 1, 0, 255)
    d = values[i0] * (1 - f) + values[i1] * f
    intensity = p["intensity"]
    if p["vertical"]:
        du, dv = 0.0, (1.0 if bottom_up else -1.0)
    else:
        du, dv = 1.0, 0.0
    cu = u + du * (-d * intensity)
    cv = v + dv * (-d * intensity)
    mode = p["mode"]
    if mode == "mirror":
        cu, cv = (1 - np.abs(1 - np.mod(c, 2)) for c in (cu, cv))
    elif mode == "clamp":
        cu, cv = np.clip(cu, 0, 1), np.clip(cv, 0, 1)
    repeat = mode == "repeat"
    return linear(tex, cu, cv, repeat, repeat)[::-1]


def emptiness(picture, p):
    h, w = picture.shape[:2]
    weights = [0.5 ** k / 2.875 for k in range(5)]
    length = p["length"]

    def blur(tex, step_u, step_v):
        u, v = grid(w, h)
        total = nearest(tex, u, v) * weights[0]
        for k in range(1, 5):
            for sign in (1, -1):
                total = total + nearest(tex, u + F(sign * k * step_u), v + F(sign * k * step_v)) * weights[k]
        return total

    # The taps are symmetric, so the rows' order does not matter.
    across = store(blur(picture, F(length) / F(w) * F(0.125), 0.0), p["eightBit"])
    return blur(across, 0.0, F(length) / F(h) * F(0.125))


def mosaic(picture, p):
    h, w = picture.shape[:2]
    bottom_up = p["bottomUp"]
    tex = texture_rows(picture, bottom_up)
    unit = F(p["unit"])
    cell = np.array([unit, unit * F(w) / F(h)], dtype=F)
    u, y = grid(w, h)
    v = input_v(y, bottom_up)
    far_u, far_v = np.ceil(u / cell[0]) * cell[0], np.ceil(v / cell[1]) * cell[1]
    near_u, near_v = np.floor(u / cell[0]) * cell[0], np.floor(v / cell[1]) * cell[1]
    result = (nearest(tex, far_u, far_v) + nearest(tex, near_u, near_v)) * 0.5
    return result[::-1]


def ripple(picture, p):
    h, w = picture.shape[:2]
    bottom_up = p["bottomUp"]
    tex = texture_rows(picture, bottom_up)
    pattern = np.fromfile(p["pattern"], dtype=np.uint8).reshape(
        p["patternHeight"], p["patternWidth"], 4) / 255.0
    pattern_tex = texture_rows(pattern, p["patternBottomUp"])
    time = F(p["time"])
    u, y = grid(w, h)
    t_v = input_v(y, bottom_up)
    a_v = input_v(y, p["patternBottomUp"])
    radius = np.log(F(3) * (time - np.floor(time)) + F(0.8))
    ratio = F(h) / F(w)
    d = np.hypot(u - F(0.5), t_v * ratio - F(0.5) * ratio)
    strength = np.where(d <= radius, np.maximum(0, 5 * d + 2 - 5 * radius),
                        np.maximum(0, 2 - 10 * (d - radius)))
    sx, sy = F(1) / F(w), F(1) / F(h)
    here = linear(pattern_tex, u, a_v)[..., 0]
    right = 1.2 * linear(pattern_tex, u + sx, a_v)[..., 0]
    below = 1.2 * linear(pattern_tex, u, a_v + sy)[..., 1]
    du = np.clip((here - right) * 5 * 0.06 * strength, -1, 1)
    dv = np.clip((here - below) * 5 * 0.06 * strength, -1, 1)
    return linear(tex, u + du, t_v + dv)[::-1]


def heartriver(picture, p):
    h, w = picture.shape[:2]
    bottom_up = p["bottomUp"]
    tex = texture_rows(picture, bottom_up)
    time = np.float64(F(p["time"]))
    u, y = grid(w, h)
    u = u.astype(np.float64)
    v = input_v(y, bottom_up).astype(np.float64)
    if time > 2.5:
        return linear(tex, u, v)[::-1]
    height = np.zeros_like(u)
    for i in range(1, 7):
        cx, cy = 0.167 * i, 0.3 + 0.025 * i
        if not bottom_up:
            cy = 1 - cy
        vx, vy = u - cx, (v - cy) * h / w
        x = 50 * (vx * vx + vy * vy) ** 0.8
        n = np.mod(3.6 * time - 0.09 * i - 0.36, 12.0)
        n = 0.0001 if n == 0 else n
        front = np.where(x < 4.712389 * n, 1.0, 0.0)
        e = max(1 - n / 5, 0.0)
        f = e * x / (6.2831855 * n)
        height += -50 * (f * np.sin(x - 4.712389 * n - 0.15707964) / (x + 1.1) * front)
    normal = np.stack([0.02 * height, np.full_like(height, 17.0), 0.02 * height], -1)
    normal /= np.linalg.norm(normal, axis=-1, keepdims=True)
    eta = 2.5
    cosine = normal[..., 1]
    k = 1 - eta * eta * (1 - cosine * cosine)
    incident = np.array([0.0, 1.0, 0.0])
    r = np.where((k < 0)[..., None], 0.0,
                 eta * incident - (eta * cosine + np.sqrt(np.maximum(k, 0)))[..., None] * normal)
    c = linear(tex, u + 0.8 * r[..., 0], v + 0.8 * r[..., 2])
    shade = (1 - 0.0125 * height)[..., None]
    return np.concatenate([c[..., :3] * shade, c[..., 3:]], -1)[::-1]


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    w, h = int(width), int(height)
    picture = np.fromfile(source, dtype=np.float32).reshape(h, w, 4).astype(np.float64)
    p = json.loads(parameters)
    effects = {"distortion": distortion, "emptiness": emptiness, "mosaic": mosaic,
               "ripple": ripple, "heartriver": heartriver}
    results = [effects[kind](picture, one) for one in (p if isinstance(p, list) else [p])]
    np.ascontiguousarray(np.stack(results), dtype=np.float32).tofile(target)


if __name__ == "__main__":
    main()
