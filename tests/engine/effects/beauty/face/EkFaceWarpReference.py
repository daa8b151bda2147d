#!/usr/bin/env python3
"""Reference pictures of the face-shape warp, in numpy.

    EkFaceWarpReference.py warp INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT RGBA pixels as 32-bit floats, top row first;
OUTPUT receives the warped picture the same way. PARAMETERS is a JSON object
(or a list of them, whose pictures follow one another):
    points     the warp points: [x, y, p0, p1, p2, p3, a, ratio, angle, op]
               with x, y in normalised device coordinates (y up), the four
               parameters, the ellipse and the op (1 zoom, 2 distortion)
    eightBit   whether intermediate pictures hold 8 bits a channel

The passes are those of the effect: distortion points 50 at a time, each
batch moving the vertices of the 201 x 201 grid, then zoom points 50 at a
time, each batch bending the texture lookups. Pictures are worked on
upright (row 0 at the bottom, as device coordinates run); a lens in the
texture space of an upside-down source is the mirror image of the same lens
upright, so the source's row order does not enter.
"""
import json
import sys

import numpy as np

BATCH = 50


def sample(picture, u, v):
    """Bilinear at (u, v) in 0..1 with v up, clamped to the edge."""
    h, w = picture.shape[:2]
    x = u * w - 0.5
    y = v * h - 0.5
    x0 = np.floor(x).astype(int)
    y0 = np.floor(y).astype(int)
    fx = (x - x0)[..., None]
    fy = (y - y0)[..., None]
    xa, xb = np.clip(x0, 0, w - 1), np.clip(x0 + 1, 0, w - 1)
    ya, yb = np.clip(y0, 0, h - 1), np.clip(y0 + 1, 0, h - 1)
    top = picture[ya, xa] * (1 - fx) + picture[ya, xb] * fx
    bottom = picture[yb, xa] * (1 - fx) + picture[yb, xb] * fx
    return top * (1 - fy) + bottom * fy


def ellipse_distance(px, py, point):
    """Distance from the point's centre inside its rotated, stretched ellipse."""
    cx, cy, ratio, angle = point[0], point[1], point[7], point[8]
    dx, dy = px - cx, py - cy
    s, c = np.sin(-angle), np.cos(-angle)
    qx = cx + c * dx - s * dy
    qy = cy + s * dx + c * dy
    return np.hypot(qx - cx, (qy - cy) * ratio)


def displacement(sx, sy, points):
    """The distortion shader's displacement of the grid vertex at (sx, sy)."""
    total_x = np.zeros_like(sx)
    total_y = np.zeros_like(sy)
    for point in points:
        radius = point[6]
        d = ellipse_distance(sx, sy, point)
        inside = radius * radius - d * d
        weight = (np.maximum(0.0, inside) / (np.maximum(0.001, inside) + radius * radius)) ** 2
        total_x += point[2] * weight
        total_y += point[3] * weight

    def border(t):
        edge = np.clip((1.0 - np.abs(2.0 * t - 1.0)) / 0.05, 0.0, 1.0)
        return edge * edge * (3.0 - 2.0 * edge)

    return total_x * border((sx + 1) / 2), total_y * border((sy + 1) / 2)


def distortion_pass(picture, points):
    """Each output pixel shows the grid vertex that moved onto it: the
    displacement is inverted by fixed-point steps."""
    h, w = picture.shape[:2]
    px = ((np.arange(w) + 0.5) / w * 2 - 1)[None, :].repeat(h, 0)
    py = ((np.arange(h) + 0.5) / h * 2 - 1)[:, None].repeat(w, 1)
    sx, sy = px.copy(), py.copy()
    for _ in range(60):
        dx, dy = displacement(sx, sy, points)
        sx, sy = px - dx, py - dy
    return sample(picture, (sx + 1) / 2, (sy + 1) / 2)


def zoom_pass(picture, points):
    h, w = picture.shape[:2]
    u = ((np.arange(w) + 0.5) / w)[None, :].repeat(h, 0)
    v = ((np.arange(h) + 0.5) / h)[:, None].repeat(w, 1)
    offset_u = np.zeros_like(u)
    offset_v = np.zeros_like(v)
    for point in points:
        # Texture space: half the span of device coordinates.
        lens = list(point)
        lens[0], lens[1] = (point[0] + 1) / 2, (point[1] + 1) / 2
        radius = point[6] / 2
        d = ellipse_distance(u, v, lens)
        k = np.array(point[2:6]) * np.array([radius, radius, 1.0, radius])
        with np.errstate(divide="ignore", invalid="ignore"):
            if k[2] > 1.0:
                outer = d * d / k[0] + k[1]
            else:
                outer = np.sqrt(np.maximum(d - k[1], 0.0) * k[0])
            s = np.where(d < k[3], d / k[2], outer)
            scale = np.where((d < radius) & (d > 0), s / d - 1.0, 0.0)
        offset_u += (u - lens[0]) * scale
        offset_v += (v - lens[1]) * scale
    return sample(picture, u + offset_u, v + offset_v)


def store(picture, eight_bit):
    if eight_bit:
        return np.floor(np.clip(picture, 0.0, 1.0) * 255.0 + 0.5) / 255.0
    return picture.astype(np.float16).astype(np.float64)


def warp(picture, parameters):
    points = parameters["points"]
    passes = [(distortion_pass, [p for p in points if p[9] == 2]),
              (zoom_pass, [p for p in points if p[9] == 1])]
    for run, listed in passes:
        for start in range(0, len(listed), BATCH):
            picture = store(run(picture, listed[start:start + BATCH]), parameters["eightBit"])
    return picture


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    if kind != "warp":
        sys.exit("unknown kind " + kind)
    w, h = int(width), int(height)
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64).reshape(h, w, 4)[::-1]
    cases = json.loads(parameters)
    if isinstance(cases, dict):
        cases = [cases]
    out = [warp(picture.copy(), case)[::-1] for case in cases]
    np.concatenate(out).astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
