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

F = np.float32


def grid(w, h):
    u = ((np.arange(w, dtype=F) + F(0.5)) / F(w))[None, :].repeat(h, 0)
    v = ((np.arange(h, dtype=F) + F(0.5)) / F(h))[:, None].repeat(w, 1)
    return u, v


def nearest(tex, u, v):
    h, w = tex.shape[:2]
    xi = np.clip(np.floor(u * F(w)).astype(int), 0, w - 1)
    yi = np.clip(np.floor(v * F(h)).astype(int), 0, h - 1)
    return tex[yi, xi]


def linear(tex, u, v):
    h, w = tex.shape[:2]
    x = u.astype(np.float64) * w - 0.5
    y = v.astype(np.float64) * h - 0.5
    x0 = np.floor(x).astype(int)
    y0 = np.floor(y).astype(int)
    fx = (x - x0)[..., None]
    fy = (y - y0)[..., None]
    xa, xb = np.clip(x0, 0, w - 1), np.clip(x0 + 1, 0, w - 1)
    ya, yb = np.clip(y0, 0, h - 1), np.clip(y0 + 1, 0, h - 1)
    top = tex[ya, xa] * (1 - fx) + tex[ya, xb] * fx
    bottom = tex[yb, xa] * (1 - fx) + tex[yb, xb] * fx
    return top * (1 - fy) + bottom * fy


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
