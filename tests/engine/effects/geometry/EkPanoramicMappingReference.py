#!/usr/bin/env python3
"""Reference picture of "panoramic mapping", in numpy.

    EkPanoramicMappingReference.py map INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds the panorama (WIDTH x HEIGHT) and then the picture (PARAMETERS
"picture": [width, height]), each as premultiplied RGBA 32-bit floats, top
row first. OUTPUT receives the WIDTH x HEIGHT result the same way.
PARAMETERS also holds the effect's parameters by id ("100" .. "1100"), the
two gains ("panoramaGain", "pictureGain") and the picture's row order
("pictureBottomUp").

Every output texel centre reads the panorama at its nearest texel; inside the
parameters' rectangle its direction on the sphere is rotated into the
camera's view and the picture is read there between its texels, clamped to
its edges, and composited over the panorama (premultiplied).
"""
import json
import math
import sys

import numpy as np

from EkWarpEffectReference import linear, nearest, texture_rows

F = np.float32


def rotation(degrees, axis):
    """The 4 x 4 rotation about a unit axis, as the engine's matrices make it."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    x, y, z = axis
    r = np.identity(4)
    r[:3, :3] = [[x * x * (1 - c) + c, x * y * (1 - c) - z * s, x * z * (1 - c) + y * s],
                 [y * x * (1 - c) + z * s, y * y * (1 - c) + c, y * z * (1 - c) - x * s],
                 [z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, z * z * (1 - c) + c]]
    return r


def view_matrix(p):
    m = rotation(p["500"] - 90.0, (1, 0, 0)) @ rotation(180.0 - p["600"], (0, 1, 0))
    if abs(p["1100"]) > 0.001:
        m = rotation(-p["1100"], (0, 0, 1)) @ m
    return m


def mapping(values, width, height, p):
    pw, ph = p["picture"]
    panorama = values[:width * height * 4].reshape(height, width, 4).astype(np.float64)
    picture = values[width * height * 4:].reshape(ph, pw, 4).astype(np.float64)
    u = ((np.arange(width, dtype=F) + F(0.5)) / F(width))[None, :].repeat(height, 0)
    v = ((np.arange(height, dtype=F) + F(0.5)) / F(height))[:, None].repeat(width, 1)
    out = nearest(panorama, u, v).copy()
    out[..., :3] *= p["panoramaGain"]
    # The sphere coordinate is the picture's upright coordinate in its own rows.
    px, py = u, (F(1) - v if p["pictureBottomUp"] else v)
    inside = (px >= p["100"]) & (px <= p["300"]) & (py >= p["200"]) & (py <= p["400"])
    phi = np.radians((1.0 - px.astype(np.float64)) * 360.0)
    theta = np.radians((1.0 - py.astype(np.float64)) * 180.0)
    sphere = np.stack([np.sin(theta) * np.sin(phi), np.cos(theta), np.sin(theta) * np.cos(phi),
                       np.ones_like(phi)], -1)
    s = sphere @ view_matrix(p).T
    theta_view = np.arcsin(np.clip(s[..., 1], -1.0, 1.0))
    polar = math.radians(p["700"])
    ortho = math.radians(p["800"])
    pv = (theta_view / p["1000"] + polar / 2) / polar
    sx = np.where((s[..., 0] == 0) & (s[..., 2] == 0), 0.0, s[..., 0])
    sz = np.where((s[..., 0] == 0) & (s[..., 2] == 0), 1.0, s[..., 2])
    phi_view = np.mod(np.arctan2(sx, sz) + 2 * math.pi, 2 * math.pi)
    phi_view = math.pi + (phi_view - math.pi) / p["900"]
    pu = 1.0 - (phi_view - (math.pi - ortho / 2)) / ortho
    pu = 0.5 + (pu - 0.5) * np.cos(theta_view)
    seen = linear(texture_rows(picture, p["pictureBottomUp"]), pu, pv)
    seen[..., :3] *= p["pictureGain"]
    composited = np.empty_like(out)
    composited[..., :3] = out[..., :3] * (1.0 - seen[..., 3:4]) + seen[..., :3]
    composited[..., 3] = out[..., 3] * (1.0 - seen[..., 3]) + seen[..., 3]
    return np.where(inside[..., None], composited, out)


def main():
    _, kind, source, target, width, height, parameters = sys.argv
    if kind != "map":
        sys.exit("unknown kind " + kind)
    values = np.fromfile(source, dtype=np.float32)
    out = mapping(values, int(width), int(height), json.loads(parameters))
    out.astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
