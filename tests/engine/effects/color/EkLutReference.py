#!/usr/bin/python3
"""LUT tables for the LUT effect's tests, and the numpy reference of the effect.

    EkLutReference.py identity N OUT.xslut
    EkLutReference.py smooth N SEED OUT.xslut OUT.cube   (the same bytes as a .cube)
    EkLutReference.py shaped N OUT.xslut                 (levels that crowd toward black)
    EkLutReference.py tiles Q OUT.rgb                    (identity PNG tiles, raw RGB)
    EkLutReference.py apply TABLE.xslut IN.f32 OUT.f32 W H INTENSITY
    EkLutReference.py beyond TABLE.xslut IN.f32 OUT.f32 W H      (half float, channels above 1)
"""
import struct
import sys

import numpy as np


def write_xslut(path, levels, table):
    n = len(levels)
    data = bytearray(b'.XS-LUT ' + struct.pack('<IIIIIIQQ', 1, n, 0, 1, 0, 0, 48, 48 + 4 * n))
    data += np.asarray(levels, '<f4').tobytes()
    data += np.asarray(table, np.uint8).reshape(n, n, n, 3).tobytes()  # [r][g][b]
    open(path, 'wb').write(data)


def quantise(values):
    return np.clip(np.floor(values * 255.0 + 0.5), 0, 255).astype(np.uint8)


def grid(levels):
    r, g, b = np.meshgrid(levels, levels, levels, indexing='ij')
    return np.stack([r, g, b], axis=-1)


def read_xslut(path):
    data = open(path, 'rb').read()
    n = struct.unpack_from('<I', data, 12)[0]
    levels = np.frombuffer(data, '<f4', n, 48)
    table = np.frombuffer(data, np.uint8, 3 * n ** 3, 48 + 4 * n).reshape(n, n, n, 3)
    return levels.astype(np.float64), table.astype(np.float64) / 255.0


def shaper_positions(levels, c):
    """Texel-centre positions of channel values c, as the 8-bit shaper holds them."""
    n = len(levels)
    centres = (np.arange(n) + 0.5) / n
    v = np.arange(256) / 255.0
    positions = np.interp(v, levels, centres)
    shaper = np.floor(255.0 * positions.astype(np.float32)).astype(np.float64) / 255.0
    return shaper[np.clip(np.floor(c * 256.0), 0, 255).astype(int)]


def lookup(levels, table, c):
    n = len(levels)
    uniform = np.abs(np.diff(levels) - 1.0 / (n - 1)).max() <= 1.0 / 512
    if uniform:
        t = c * (n - 1) / n + 0.5 / n
    else:
        t = shaper_positions(levels, c)
    # Texel-centre positions to grid coordinates, then trilinear.
    x = np.clip(t * n - 0.5, 0, n - 1)
    i0 = np.floor(x).astype(int)
    i1 = np.minimum(i0 + 1, n - 1)
    f = x - i0
    out = 0.0
    for dr in (0, 1):
        for dg in (0, 1):
            for db in (0, 1):
                w = ((f[..., 0] if dr else 1 - f[..., 0]) * (f[..., 1] if dg else 1 - f[..., 1]) *
                     (f[..., 2] if db else 1 - f[..., 2]))
                ir = i1[..., 0] if dr else i0[..., 0]
                ig = i1[..., 1] if dg else i0[..., 1]
                ib = i1[..., 2] if db else i0[..., 2]
                out = out + w[..., None] * table[ir, ig, ib]
    return out


def extrapolate(x, y, p00, p01, p10, p11):
    t = y / x
    if t >= 1:
        return p00 + (p10 + (p11 - p10) * t - p00) * x
    return p00 + (p01 + (p11 - p01) / t - p00) * y


def beyond_white(levels, table, rgb):
    """One half-float colour: the table inside the cube, carried on from its corners outside."""
    over = [c for c in range(3) if rgb[c] > 1]
    if not over:
        return lookup(levels, table, rgb[None, :])[0]
    corner = {}
    for i in (0, 1):
        for j in (0, 1):
            for k in (0, 1):
                corner[i, j, k] = lookup(levels, table, np.array([[i, j, k]], np.float64))[0]
    if len(over) == 1:
        # Trilinear with the colour itself as weights: extrapolates along that channel.
        out = 0.0
        for (i, j, k), value in corner.items():
            w = ((rgb[0] if i else 1 - rgb[0]) * (rgb[1] if j else 1 - rgb[1]) *
                 (rgb[2] if k else 1 - rgb[2]))
            out = out + w * value
        return out
    a = int(np.argmin(rgb))  # the smallest channel, the first on ties
    u, v = [c for c in range(3) if c != a]

    def at(pa, pu, pv):
        index = [0, 0, 0]
        index[a], index[u], index[v] = pa, pu, pv
        return corner[tuple(index)]

    if len(over) == 2:
        f = rgb[a] - np.floor(rgb[a])
        e = {(pu, pv): at(0, pu, pv) + (at(1, pu, pv) - at(0, pu, pv)) * f
             for pu in (0, 1) for pv in (0, 1)}
        return extrapolate(rgb[u], rgb[v], e[0, 0], e[0, 1], e[1, 0], e[1, 1])
    e = extrapolate(rgb[u] / rgb[a], rgb[v] / rgb[a], at(1, 0, 0), at(1, 0, 1), at(1, 1, 0),
                    at(1, 1, 1))
    return corner[0, 0, 0] + (e - corner[0, 0, 0]) * rgb[a]


def main():
    kind = sys.argv[1]
    if kind == 'identity':
        n = int(sys.argv[2])
        levels = np.arange(n) / (n - 1)
        write_xslut(sys.argv[3], levels, quantise(grid(levels)))
    elif kind == 'smooth':
        n, seed = int(sys.argv[2]), int(sys.argv[3])
        rng = np.random.default_rng(seed)
        levels = np.arange(n) / (n - 1)
        p = grid(levels)
        mix = np.eye(3) + rng.uniform(-0.25, 0.25, (3, 3))
        phase = rng.uniform(0, 2 * np.pi, 3)
        values = p @ mix.T + 0.08 * np.sin(3 * p[..., [1, 2, 0]] + phase)
        table = quantise(values)
        write_xslut(sys.argv[4], levels, table)
        with open(sys.argv[5], 'w') as cube:
            cube.write('LUT_3D_SIZE %d\n' % n)
            for b in range(n):  # red fastest in .cube files
                for g in range(n):
                    for r in range(n):
                        cube.write('%.6f %.6f %.6f\n' % tuple(table[r, g, b] / 255.0))
    elif kind == 'shaped':
        n = int(sys.argv[2])
        levels = (np.arange(n) / (n - 1)) ** 1.7
        p = grid(levels)
        write_xslut(sys.argv[3], levels, quantise(np.sqrt(p[..., [2, 0, 1]]) * 0.9 + 0.05))
    elif kind == 'tiles':
        q = int(sys.argv[2])
        side = q * q
        y, x = np.mgrid[0:side * q, 0:side * q]
        r = (x % side) / (side - 1)
        g = (y % side) / (side - 1)
        b = ((y // side) * q + x // side) / (side - 1)
        open(sys.argv[3], 'wb').write(quantise(np.stack([r, g, b], -1)).tobytes())
    elif kind == 'apply':
        levels, table = read_xslut(sys.argv[2])
        w, h, intensity = int(sys.argv[5]), int(sys.argv[6]), float(sys.argv[7])
        picture = np.fromfile(sys.argv[3], np.float32).reshape(h, w, 4).astype(np.float64)
        alpha = picture[..., 3:4]
        s = np.clip(picture[..., :3] / np.maximum(alpha, 1e-4), 0, 1)
        rgb = (s + (lookup(levels, table, s) - s) * intensity) * alpha
        np.concatenate([rgb, alpha], -1).astype(np.float32).tofile(sys.argv[4])
    elif kind == 'beyond':
        levels, table = read_xslut(sys.argv[2])
        w, h = int(sys.argv[5]), int(sys.argv[6])
        picture = np.fromfile(sys.argv[3], np.float32).reshape(h * w, 4).astype(np.float64)
        out = np.empty_like(picture)
        for n, pixel in enumerate(picture):
            alpha = pixel[3]
            rgb = pixel[:3] / max(alpha, 1e-4)
            out[n, :3] = beyond_white(levels, table, rgb) * alpha
            out[n, 3] = alpha
        out.astype(np.float32).tofile(sys.argv[4])
    else:
        sys.exit('unknown kind ' + kind)


main()
