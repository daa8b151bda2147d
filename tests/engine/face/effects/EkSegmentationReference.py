#!/usr/bin/env python3
"""Reference pictures of the "segmentation" effect's own passes, in numpy.

    EkSegmentationReference.py matte INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds, as RGBA 32-bit floats with the top row first, the effect's input
(WIDTH x HEIGHT), then the blurred mask A and its tangent field B (each
"half" [w, h]), both as the GPU made them; OUTPUT receives the effect's
output picture. PARAMETERS is a JSON object: "half", "outputMask",
"eightBit". Sampling works in texture coordinates of the stored
(bottom-up) frames, as the GPU does.
"""
import json
import sys

import numpy as np


def weights():
    sigma = np.float32((9 - 1) // 2 * 0.75)
    k = np.arange(-4, 5, dtype=np.float32)
    w = np.exp(-(k * k) / (np.float32(2.0) * sigma * sigma)).astype(np.float32)
    return w / w.sum()


def bilinear(stored, u, v):
    """Linear, edge-clamped samples of a stored (rows from the bottom) RGBA
    array at texture coordinates."""
    h, w = stored.shape[:2]
    x = u * w - 0.5
    y = v * h - 0.5
    x0 = np.floor(x)
    y0 = np.floor(y)
    fx = (x - x0)[..., None]
    fy = (y - y0)[..., None]
    xs = [np.clip(x0, 0, w - 1).astype(int), np.clip(x0 + 1, 0, w - 1).astype(int)]
    ys = [np.clip(y0, 0, h - 1).astype(int), np.clip(y0 + 1, 0, h - 1).astype(int)]
    top = stored[ys[0], xs[0]] * (1 - fx) + stored[ys[0], xs[1]] * fx
    bottom = stored[ys[1], xs[0]] * (1 - fx) + stored[ys[1], xs[1]] * fx
    return top * (1 - fy) + bottom * fy


def smoothstep(edge0, edge1, x):
    t = np.clip((x - edge0) / (edge1 - edge0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def line_integral(a, b, width, height):
    """The line-integral pass at the output size over stored A and B."""
    w = weights()
    step = np.array([1.0 / width, 1.0 / height])
    u, v = np.meshgrid((np.arange(width) + 0.5) / width, (np.arange(height) + 0.5) / height)

    def direction(uu, vv):
        field = bilinear(b, uu, vv)
        return field[..., 0] * 2.0 - 1.0, field[..., 1] * 2.0 - 1.0

    d0x, d0y = direction(u, v)
    total = bilinear(a, u, v)[..., 0] * w[4]
    for side in (1, -1):
        cu, cv = u.copy(), v.copy()
        dx, dy = d0x * side, d0y * side
        for i in range(1, 5):
            cu = cu + dx * step[0]
            cv = cv + dy * step[1]
            total = total + bilinear(a, cu, cv)[..., 0] * w[4 + side * i]
            if i < 4:
                nx, ny = direction(cu, cv)
                back = nx * dx + ny * dy < 0.0
                dx = np.where(back, -nx, nx)
                dy = np.where(back, -ny, ny)
    return smoothstep(0.3, 0.7, total)


def matte(pictures, width, height, q):
    hw, hh = q['half']
    count = width * height * 4
    picture = pictures[:count].reshape(height, width, 4)
    a = pictures[count:count + hw * hh * 4].reshape(hh, hw, 4)[::-1]
    b = pictures[count + hw * hh * 4:].reshape(hh, hw, 4)[::-1]
    if q['eightBit']:
        m = np.floor(line_integral(a, b, width, height) * 255.0 + 0.5) / 255.0
    else:
        m = line_integral(a, b, width, height)
    stored = np.repeat(m[..., None], 4, axis=-1)
    if not q['outputMask']:
        stored = picture[::-1] * stored
        if q['eightBit']:
            stored = np.floor(stored * 255.0 + 0.5) / 255.0
    return stored[::-1]


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    pictures = np.fromfile(source, np.float32).astype(np.float64)
    result = {'matte': matte}[kind](pictures, int(width), int(height), json.loads(parameters))
    np.ascontiguousarray(result, np.float32).tofile(target)


if __name__ == '__main__':
    main()
