#!/usr/bin/env python3
"""Reference pictures of the lens and tiling effects and the grid, in numpy.

    EkLensEffectReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

Arguments as EkWarpEffectReference.py takes them. KIND is "vignette",
"camera", "optical", "multishots" or "grid".
"""
import json
import math
import sys

import numpy as np

from EkWarpEffectReference import F, grid, input_v, nearest, texture_rows


def wrapped_index(i, n, wrap):
    if wrap == "repeat":
        return np.mod(i, n)
    if wrap == "mirror":
        m = np.mod(i, 2 * n)
        return np.where(m < n, m, 2 * n - 1 - m)
    return np.clip(i, 0, n - 1)


def linear(tex, u, v, wrap):
    """A linear sampler whose wrap ("clamp", "repeat", "mirror") acts on texel indices."""
    h, w = tex.shape[:2]
    x = u.astype(np.float64) * w - 0.5
    y = v.astype(np.float64) * h - 0.5
    x0 = np.floor(x).astype(int)
    y0 = np.floor(y).astype(int)
    fx = (x - x0)[..., None]
    fy = (y - y0)[..., None]
    xa, xb = wrapped_index(x0, w, wrap), wrapped_index(x0 + 1, w, wrap)
    ya, yb = wrapped_index(y0, h, wrap), wrapped_index(y0 + 1, h, wrap)
    top = tex[ya, xa] * (1 - fx) + tex[ya, xb] * fx
    bottom = tex[yb, xa] * (1 - fx) + tex[yb, xb] * fx
    return top * (1 - fy) + bottom * fy


def coordinates(picture, p):
    """The input in texture rows and each output pixel's texture coordinate."""
    h, w = picture.shape[:2]
    tex = texture_rows(picture, p["bottomUp"])
    u, y = grid(w, h)
    return tex, u.astype(np.float64), input_v(y, p["bottomUp"]).astype(np.float64)


def vignette(picture, p):
    tex, u, v = coordinates(picture, p)
    bg = nearest(tex, u, v)
    degree = p["degree"]
    radius, feather = (1 - degree) * 0.7071, degree * 0.7071
    dis = np.maximum(np.hypot(u - 0.5, v - 0.5) - radius, 0)
    a = (p["minAlpha"] + (p["maxAlpha"] - p["minAlpha"]) * (dis / max(feather, 0.001)) ** 2)[..., None]
    colour = np.array(p["color"], dtype=np.float64) * p.get("gain", 1.0)
    out = colour * a * bg[..., 3:] + bg[..., :3] * (1 - a)
    return np.concatenate([out, bg[..., 3:]], -1)[::-1]


def camera(picture, p):
    tex, u, v = coordinates(picture, p)
    cx, cy = (p["centerX"] + 1) * 0.5, (p["centerY"] + 1) * 0.5
    k = np.array(p["k"], dtype=np.float64) * p["intensity"]
    ox, oy = u - cx, v - cy
    d = 2 * np.hypot(ox, oy)
    fx = np.maximum(0.001, 1 + k[0] * d + k[1] * d ** 2 + k[2] * d ** 4)
    fy = np.maximum(0.001, 1 + k[3] * d + k[4] * d ** 2 + k[5] * d ** 4)
    wrap = p["wrap"].lower()
    wrap = wrap if wrap in ("clamp", "repeat") else "mirror"
    return linear(tex, cx + fx * ox, cy + fy * oy, wrap)[::-1]


def span(center):
    return (-1.0, 1.0 - center) if center > 0 else (-1.0 - center, 1.0)


def optical(picture, p):
    tex, u, v = coordinates(picture, p)
    h, w = picture.shape[:2]
    g = min(p["fov"], 179.9) * 0.5 * math.pi / 180
    if p["axis"].lower() == "x":
        a, b = g, math.atan(h * math.tan(g) / w)
    else:
        a, b = math.atan(w * math.tan(g) / h), g
    cy = -p["centerY"] if not p["bottomUp"] else p["centerY"]
    (x0, x1), (y0, y1) = span(p["centerX"]), span(cy)
    angles = np.array([a * x0, b * y0, a * x1, b * y1])
    if p["mode"].lower() == "restraint":
        plane = np.sin(angles)
    else:
        plane = np.array([math.tan(a) * x0, math.tan(b) * y0, math.tan(a) * x1, math.tan(b) * y1])
    enabled = np.array([p["axisX"], p["axisY"]], dtype=np.float64)
    wrap = p["wrap"].lower()
    q = np.stack([u, v], -1)
    if p["invert"]:
        start, end = angles, plane
        ang = start[:2] + (start[2:] - start[:2]) * q
        radius = np.stack([np.cos(ang[..., 1]), np.cos(ang[..., 0])], -1)
        radius = np.where(enabled > 0, radius, 1.0)
        mapped = np.sin(ang) * radius
    else:
        start, end = plane, angles
        q = start[:2] + (start[2:] - start[:2]) * q
        length = np.linalg.norm(q, axis=-1, keepdims=True)
        unit = np.where(length > 0, q / np.where(length > 0, length, 1), 0)
        outside = length >= 1
        q = unit * np.mod(length, 1)
        if wrap == "mirror":
            q = np.where(outside, unit - q, q)
        if wrap == "clamp":
            q = np.where(outside, unit, q)
        radius = np.sqrt(np.maximum(1 - q[..., ::-1] ** 2, 0))
        radius = np.where(enabled > 0, radius, 1.0)
        mapped = np.arcsin(np.clip(q / np.maximum(radius, 1e-6), -1, 1))
    at = (mapped - end[:2]) / (end[2:] - end[:2])
    sampler = wrap if wrap in ("repeat", "clamp") else "mirror"
    return linear(tex, at[..., 0], at[..., 1], sampler)[::-1]


def multishots(picture, p):
    tex, u, v = coordinates(picture, p)
    columns, rows = p["columns"], p["rows"]
    if columns < rows:
        top, bottom, left, right = 0.5 - 0.5 * columns / rows, 0.5 + 0.5 * columns / rows, 0, 1
    else:
        top, bottom, left, right = 0, 1, 0.5 - 0.5 * rows / columns, 0.5 + 0.5 * rows / columns
    top, bottom, left, right = (F(x) for x in (top, bottom, left, right))
    cu = (u.astype(F) * F(columns)) % F(1)
    cv = (v.astype(F) * F(rows)) % F(1)
    # Samples may land on a texel's edge, where the GPU's last bit of
    # rounding chooses: "sideU" and "sideV" -1 take the texel below every
    # such edge across and down, 1 the one above.
    h, w = tex.shape[:2]
    su = (left + (right - left) * cu) * F(w) + F(p["sideU"] * 1e-3)
    sv = (top + (bottom - top) * cv) * F(h) + F(p["sideV"] * 1e-3)
    xi = np.clip(np.floor(su).astype(int), 0, w - 1)
    yi = np.clip(np.floor(sv).astype(int), 0, h - 1)
    return tex[yi, xi][::-1]


def projection():
    """The grid's camera at amplitude 0: clip-space x and y over w."""
    f = 1 / math.tan(math.radians(22.5))
    return f / 2.4


def grid_lines(picture, p):
    """Mode 0 or 1 as lines of one pixel, mode 2 as 2 x 2 points, at amplitude 0."""
    h, w = picture.shape[:2]
    tex = texture_rows(picture, True)  # the test stores it bottom-up
    mode = p["mode"]
    base = 249 if mode != 0 else 99
    cols = rows = base
    if mode != 0 and w != h:
        ratio = np.float32(w) / np.float32(h)
        if w < h:
            cols = int(np.float32(base) * ratio)
        else:
            rows = int(np.float32(base) / ratio)
    cols, rows = max(cols, 1), max(rows, 1)
    s = projection()
    out = np.zeros((h, w, 4))

    def window_x(x):
        return (x * s + 1) * 0.5 * w

    def window_y(y):
        return (y * s + 1) * 0.5 * h

    def colour(tu, tv):
        return nearest(tex, np.asarray(tu, dtype=F), np.asarray(tv, dtype=F))

    if mode == 2:
        x = 2 * np.arange(cols + 1) / cols - 1
        y = 1 - 2 * np.arange(rows + 1) / rows
        xs, ys = np.meshgrid(x, y)
        colours = colour((xs + 1) * 0.5, (ys + 1) * 0.5)
        cx, cy = window_x(xs), window_y(ys)
        # A point of size 2 covers the pixels whose centres lie within 1 of it.
        for column in (np.floor(cx - 0.5), np.floor(cx + 0.5)):
            for row in (np.floor(cy - 0.5), np.floor(cy + 0.5)):
                inside = (column >= 0) & (column < w) & (row >= 0) & (row < h)
                out[row[inside].astype(int), column[inside].astype(int)] = colours[inside]
        return out[::-1]
    # Rows: every pixel column between the ends, in the pixel row the line crosses.
    for i in range(rows + 1):
        y = 1 - 2 * i / rows
        r = math.floor(window_y(y))
        if not 0 <= r < h:
            continue
        start, end = window_x(-1), window_x(1)
        c = np.arange(max(0, math.ceil(start - 0.5)), min(w, math.ceil(end - 0.5)))
        tu = ((c + 0.5) / w * 2 - 1) / s
        out[r, c] = colour((tu + 1) * 0.5, np.full(c.shape, (y + 1) * 0.5))
    if mode == 0:
        for j in range(cols + 1):
            x = 2 * j / cols - 1
            c = math.floor(window_x(x))
            if not 0 <= c < w:
                continue
            start, end = window_y(-1), window_y(1)
            r = np.arange(max(0, math.ceil(start - 0.5)), min(h, math.ceil(end - 0.5)))
            tv = ((r + 0.5) / h * 2 - 1) / s
            out[r, c] = colour(np.full(r.shape, (x + 1) * 0.5), (tv + 1) * 0.5)
    return out[::-1]


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    w, h = int(width), int(height)
    picture = np.fromfile(source, dtype=np.float32).reshape(h, w, 4).astype(np.float64)
    p = json.loads(parameters)
    effects = {"vignette": vignette, "camera": camera, "optical": optical,
               "multishots": multishots, "grid": grid_lines}
    results = [effects[kind](picture, one) for one in (p if isinstance(p, list) else [p])]
    np.ascontiguousarray(np.stack(results), dtype=np.float32).tofile(target)


if __name__ == "__main__":
    main()
