#!/usr/bin/env python3
"""Reference pictures of the noise wave and the point net, in numpy.

    EkPatternEffectReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

The arguments are those of EkWarpEffectReference.py, whose sampling helpers
this script shares. KIND is "noisewave" or "pointnet".
"""
import json
import sys

import numpy as np

sys.dont_write_bytecode = True  # nothing generated beside the sources
from EkWarpEffectReference import F, grid, input_v, linear, nearest, texture_rows  # noqa: E402


def rand(a, b):
    m = np.mod(F(12.9898) * a + F(78.233) * b, F(3.14)).astype(F)
    s = (np.sin(m).astype(F) * F(43758.5453)).astype(F)
    return s - np.floor(s)


def noisewave(picture, p):
    h, w = picture.shape[:2]
    bottom_up = p["bottomUp"]
    tex = texture_rows(picture, bottom_up)
    u, y = grid(w, h)
    v = input_v(y, bottom_up).astype(F)
    time, magnitude = F(p["time"]), F(p["magnitude"])
    length, amplify, frequency = F(p["waveLength"]), F(p["waveAmplify"]), F(p["waveFrequency"])
    x = u.astype(F)
    if length >= 1e-6:
        x = x + np.sin(v / length + time * frequency).astype(F) * amplify
    x = x + np.sin(rand(time * F(20), v * F(200)) * F(1.5)).astype(F) * magnitude
    return linear(tex, x, v)[::-1]


def pointnet(picture, p):
    h, w = picture.shape[:2]
    tile_w, tile_h = p["tileWidth"], p["tileHeight"]
    tile = np.fromfile(p["tile"], dtype=np.uint8).reshape(tile_h, tile_w, 4) / 255.0
    tile_up = p["tileBottomUp"]
    tile = texture_rows(tile, tile_up)
    tex = texture_rows(picture, p["bottomUp"])
    u, y = grid(w, h)
    t_v = input_v(y, tile_up).astype(F)
    picture_v = t_v if p["bottomUp"] == tile_up else F(1) - t_v
    c = nearest(tex, u, picture_v)
    scale = F(p["texScale"])
    unit = np.array([scale, F(w) / F(h) * scale / (F(tile_w) / F(tile_h))], dtype=F)
    r = linear(tile, u / unit[0], t_v / unit[1], True, True)
    g = np.minimum(r[..., :3] / np.maximum(r[..., 3:], 1e-4), 1.0)
    weights = np.array([0.2126, 0.7152, 0.0722])
    luma = (c[..., :3] @ weights) * p["intensity"]
    tile_luma = r[..., :3] @ weights
    colour = np.where((tile_luma >= 1 - luma)[..., None], g * p["gain"], 0.0)
    return np.concatenate([colour * c[..., 3:], c[..., 3:]], -1)[::-1]


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    w, h = int(width), int(height)
    picture = np.fromfile(source, dtype=np.float32).reshape(h, w, 4).astype(np.float64)
    p = json.loads(parameters)
    effects = {"noisewave": noisewave, "pointnet": pointnet}
    results = [effects[kind](picture, one) for one in (p if isinstance(p, list) else [p])]
    np.ascontiguousarray(np.stack(results), dtype=np.float32).tofile(target)


if __name__ == "__main__":
    main()
