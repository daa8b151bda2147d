#!/usr/bin/env python3
"""Reference picture of "blend with mask", in numpy.

    EkBlendWithMaskReference.py blend INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds the background, the foreground and the mask one after the
other, each as premultiplied RGBA 32-bit floats, top row first, with the
sizes PARAMETERS lists ("sizes": three [width, height] pairs). OUTPUT
receives the WIDTH x HEIGHT picture the same way. "invert" uses 1 - alpha of
the mask, "black" replaces the background by opaque black.

Every source is stretched over the output and sampled upright at the output
texel centres: background and foreground at their nearest texel, the mask
too when it has the output's size and bilinearly between its texels
otherwise, in float32 as the GPU does.
"""
import json
import sys

import numpy as np

# The samplers of the warp effects' reference, which sits beside this one.
from EkWarpEffectReference import linear, nearest

F = np.float32


def grid(w, h):
    u = ((np.arange(w, dtype=F) + F(0.5)) / F(w))[None, :].repeat(h, 0)
    v = ((np.arange(h, dtype=F) + F(0.5)) / F(h))[:, None].repeat(w, 1)
    return u, v


def blend(values, width, height, p):
    pictures = []
    offset = 0
    for w, h in p["sizes"]:
        count = w * h * 4
        pictures.append(values[offset:offset + count].reshape(h, w, 4).astype(np.float64))
        offset += count
    background, foreground, mask = pictures
    u, v = grid(width, height)
    bg = nearest(background, u, v)
    if p.get("black"):
        bg = np.zeros_like(bg)
        bg[..., 3] = 1.0
    fg = nearest(foreground, u, v)
    same = mask.shape[:2] == (height, width)
    m = (nearest(mask, u, v) if same else linear(mask, u, v))[..., 3:4]
    if p.get("invert"):
        m = 1.0 - m
    return bg * (1.0 - m) + fg * m


def main():
    _, kind, source, target, width, height, parameters = sys.argv
    if kind != "blend":
        sys.exit("unknown kind " + kind)
    values = np.fromfile(source, dtype=np.float32)
    out = blend(values, int(width), int(height), json.loads(parameters))
    out.astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
