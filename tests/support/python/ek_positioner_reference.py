"""Reference pictures of the GPU positioner, computed independently in numpy.

Usage: ek_positioner_reference.py CASE.json

The case names a source picture (float32 RGBA, premultiplied, top row first),
the output size and the positioner's parameters. The script fits the frame to
the canvas, places it by scale and rotation about the anchor and by the
translation (canvas y up), samples it bilinearly at every output pixel centre
and lays it over the clear colour. It writes float32 (height, width, 5): the
colour and a compare flag, 0 where a pixel lies within 1.5 pixels of the
frame's edge (where the anti-aliasing ring is).
"""
import json
import sys

import numpy as np


def wrap_index(i, size, wrap):
    if wrap == 2:
        return np.mod(i, size)
    if wrap == 1:
        period = np.mod(i, 2 * size)
        return np.where(period < size, period, 2 * size - 1 - period)
    return np.clip(i, 0, size - 1)


def bilinear(src, u, v, wrap):
    h, w = src.shape[:2]
    x = u * w - 0.5
    y = v * h - 0.5
    x0 = np.floor(x).astype(np.int64)
    y0 = np.floor(y).astype(np.int64)
    fx = (x - x0)[..., None]
    fy = (y - y0)[..., None]
    xa, xb = wrap_index(x0, w, wrap), wrap_index(x0 + 1, w, wrap)
    ya, yb = wrap_index(y0, h, wrap), wrap_index(y0 + 1, h, wrap)
    top = src[ya, xa] * (1 - fx) + src[ya, xb] * fx
    bottom = src[yb, xa] * (1 - fx) + src[yb, xb] * fx
    return top * (1 - fy) + bottom * fy


def fit(c, fw, fh, ow, oh):
    """Scale (x, y) and offset (x, y) of the fill mode."""
    same = c['sw'] == ow and c['sh'] == oh and c['spar'][0] == c['spar'][1]
    if same:
        return 1.0, 1.0, 0.0, 0.0
    mode, pan, scan = c['fill'], c['pan'], c['scan']
    dw, dh = (fh, fw) if c['rotation'] in (1, 3) else (fw, fh)
    if mode == 1 and abs(dw / dh - ow / oh) <= 0.05:
        mode, pan, scan = 0, 0.0, 1.0
    sx, sy = ow / dw, oh / dh
    if mode == 1:
        return min(sx, sy), min(sx, sy), 0.0, 0.0
    if mode == 2:
        return sx, sy, 0.0, 0.0
    s = min(sx, sy) + (max(sx, sy) - min(sx, sy)) * scan
    if dw / dh >= ow / oh:
        return s, s, (s * dw - ow) * 0.5 * -pan, 0.0
    return s, s, 0.0, (s * dh - oh) * 0.5 * -pan


def positioned(c, src, X, Y):
    """Source coordinates (u, v down) of canvas points, and whether inside."""
    sh, sw = src.shape[:2]
    par = c['spar'][0] / c['spar'][1]
    fw, fh = sw * par, float(sh)
    ow, oh = c['ow'], c['oh']
    fx, fy, ox, oy = fit(c, fw, fh, ow, oh)
    sx, sy = c['sx'] * fx, c['sy'] * fy
    ax, ay = c['ax'] - ox, c['ay'] - oy
    tx, ty = c['tx'] + ox, c['ty'] + oy
    theta = np.radians(c['rot'])
    dx, dy = X - tx - ax, Y - ty - ay
    rx = np.cos(theta) * dx + np.sin(theta) * dy
    ry = -np.sin(theta) * dx + np.cos(theta) * dy
    px, py = rx / sx + ax, ry / sy + ay
    u = (px + fw / 2) / fw
    v = (fh / 2 - py) / fh
    inside = (u >= 0) & (u <= 1) & (v >= 0) & (v <= 1)
    return u, v, inside


def wrapped(c, src, X, Y):
    """The wrapped draw: a frame of the output's geometry over the canvas."""
    sh, sw = src.shape[:2]
    a = c['spar'][0] / c['spar'][1] * sw / sh
    ow, oh = c['ow'], c['oh']
    qx, qy = X / ow * a, Y / oh
    theta = np.radians(c['rot'])
    dx, dy = qx - c['tx'] / ow * a, qy - c['ty'] / oh
    rx = np.cos(theta) * dx + np.sin(theta) * dy
    ry = -np.sin(theta) * dx + np.cos(theta) * dy
    px, py = rx / c['sx'], ry / c['sy']
    return (px + a / 2) / a, 0.5 - py, np.ones_like(X, dtype=bool)


def main():
    with open(sys.argv[1]) as f:
        c = json.load(f)
    src = np.fromfile(c['source'], dtype=np.float32).reshape(c['sh'], c['sw'], 4)
    ow, oh = c['ow'], c['oh']
    j, i = np.mgrid[0:oh, 0:ow].astype(np.float64)
    place = wrapped if c['wrap'] in (1, 2) else positioned
    wrap = c['wrap'] if c.get('wraps_supported', True) else 0
    X, Y = -ow / 2 + i + 0.5, oh / 2 - j - 0.5
    u, v, inside = place(c, src, X, Y)
    texel = bilinear(src, u, v, wrap) * c['opacity']
    texel = np.where(inside[..., None], texel, 0.0)
    clear = np.array(c['clear'], dtype=np.float64)
    colour = texel + clear * (1 - texel[..., 3:4])
    compare = np.ones_like(inside)
    for ddx, ddy in ((1.5, 0), (-1.5, 0), (0, 1.5), (0, -1.5), (1.1, 1.1), (-1.1, -1.1),
                     (1.1, -1.1), (-1.1, 1.1)):
        compare &= place(c, src, X + ddx, Y + ddy)[2] == inside
    if c['wrap'] in (1, 2):
        border = np.zeros_like(compare)
        border[1:-1, 1:-1] = True
        compare &= border
    out = np.concatenate([colour, compare[..., None].astype(np.float64)], axis=2)
    out.astype(np.float32).tofile(c['out'])


if __name__ == '__main__':
    main()
