#!/usr/bin/env python3
"""Reference pictures of the "line color" effect, in numpy.

    EkLineColorReference.py line INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT RGBA pixels as 32-bit floats, top row first;
OUTPUT receives the effect's picture the same way. PARAMETERS is a JSON
object: "color" [r, g, b], "transparent", "gradient" (red at the left edge to
blue at the right edge, stored 8-bit when "eightBit", else as half floats), "glow".
"""
import json
import sys

import numpy as np


def smoothstep(edge0, edge1, x):
    t = np.clip((x - edge0) / (edge1 - edge0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def gradient(width, height, eight_bit):
    """What "shape" draws: the path renderer's 256-texel ramp (texel k holds
    the colour at k / 256, truncated to 8 bits), sampled linearly at each
    pixel centre's position along the axis."""
    ramp_blue = np.floor(np.arange(256) / 256.0 * 255.0) / 255.0
    ramp_red = np.floor((1.0 - np.arange(256) / 256.0) * 255.0) / 255.0
    u = (np.arange(width) + 0.5) / width * 256.0 - 0.5
    k0 = np.clip(np.floor(u).astype(int), 0, 255)
    k1 = np.clip(k0 + 1, 0, 255)
    f = np.clip(u - np.floor(u), 0.0, 1.0)
    f = np.where(u < 0.0, 0.0, f)

    def sample(ramp):
        return ramp[k0] * (1.0 - f) + ramp[k1] * f

    row = np.stack([sample(ramp_red), np.zeros(width), sample(ramp_blue)], axis=-1)
    picture = np.broadcast_to(row, (height, width, 3))
    if eight_bit:
        return np.floor(picture * 255.0 + 0.5) / 255.0
    return picture.astype(np.float16).astype(np.float64)


def line_color(s, p, width, height):
    line = (1.0 - s[..., :3]) @ np.array([0.2126, 0.7152, 0.0722])
    line = line[..., None]
    fill = np.broadcast_to(np.array(p['color'], dtype=np.float64), s[..., :3].shape)
    if p.get('gradient'):
        fill = gradient(width, height, p.get('eightBit', True))
    if p.get('transparent'):
        colour = fill * line
        alpha = s[..., 3:4] * line
    else:
        colour = 1.0 + (fill - 1.0) * line
        alpha = s[..., 3:4]
    if p.get('glow'):
        g = smoothstep(0.7, 0.95, line)
        colour = np.sqrt(colour + (1.0 - colour) * g)
    return np.concatenate([colour, alpha], axis=-1)


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    width, height = int(width), int(height)
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64).reshape(height, width, 4)
    if kind != 'line':
        sys.exit('unknown kind ' + kind)
    result = line_color(picture, json.loads(parameters), width, height)
    result.astype(np.float32).tofile(target)


if __name__ == '__main__':
    main()
