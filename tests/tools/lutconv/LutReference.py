"""Our reference reading of a source LUT file: prints N, 3D or 1D, the levels
and the byte table in the engine's order (blue fastest; curves planar) as
"N kind level,level,... hexbytes"."""
import sys

import numpy as np

f32 = np.float32
path = sys.argv[1]
suffix = path.rsplit('.', 1)[1].lower()
lines = [line.split() for line in open(path).read().splitlines()]


def numbers(parts):
    try:
        return [float(p) for p in parts]
    except ValueError:
        return None


def blue_fastest(values, n, red_fastest):
    table = np.zeros((n ** 3, 3), dtype=f32)
    for k, v in enumerate(values[:n ** 3]):
        r, g, b = (k % n, k // n % n, k // (n * n)) if red_fastest else (k // (n * n), k // n % n, k % n)
        table[(r * n + g) * n + b] = v
    return table.reshape(-1)


def even(n):
    step = f32(1) / f32(n - 1)
    return [f32(i) * step for i in range(n)]


def triples(start):
    return [numbers(p) for p in lines[start:] if len(p) == 3 and numbers(p) is not None]


def first(keyword):
    return next(i for i, p in enumerate(lines) if keyword in p)


is3d = True
if suffix in ('cube', 'cms'):
    at = next(i for i, p in enumerate(lines) if p[:1] in (['LUT_3D_SIZE'], ['LUT_1D_SIZE']))
    n = int(lines[at][1])
    if lines[at][0] == 'LUT_3D_SIZE':
        levels, table = even(n), blue_fastest(triples(at + 1), n, True)
    else:
        rows = triples(at + 1)[:n]
        is3d, levels = False, even(n)
        table = np.array([r[c] for c in range(3) for r in rows], dtype=f32)
elif suffix == 'dxlut':
    flag = int(lines[first('BCHANNELFIRST')][1])
    at = first('3DLUTSIZE')
    n = int(lines[at][1])
    levels, table = even(n), blue_fastest(triples(at + 1), n, flag == 0)
elif suffix == 'vf':
    n = int(lines[first('grid_size')][1])
    levels, table = even(n), blue_fastest(triples(first('data') + 1), n, False)
elif suffix == '3dl':
    ints = [i for i, p in enumerate(lines) if p and all(x.isdigit() for x in p)]
    shaper = [int(x) for x in lines[ints[0]]]
    n = len(shaper)
    mesh = [int(p[2]) for p in lines if len(p) == 3 and p[0] == 'Mesh']
    values = [[int(x) for x in lines[i]] for i in ints[1:1 + n ** 3]]
    largest = max(max(v) for v in values)
    bits = mesh[0] if mesh else 10 if largest <= 1023 else 12 if largest <= 4095 else 16
    levels = [f32(s) / f32(shaper[-1]) for s in shaper]
    table = blue_fastest([[f32(x) / f32(2 ** bits - 1) for x in v] for v in values], n, False)
elif suffix == 'lut':
    at = first('LUT:')
    n = int(lines[at][2])
    values = np.array([f32(int(p[0])) / f32(n - 1) for p in lines[at + 1:] if p][:3 * n], dtype=f32)
    src = even(n)
    is3d, levels, table = False, even(256), []
    for c in range(3):
        curve, j = values[c * n:(c + 1) * n], 0
        for i in range(256):
            x = f32(i) / f32(255)
            while j < n and src[j] <= x:
                j += 1
            lo = 0 if j == 0 else n - 2 if j == n else j - 1
            t = (x - src[lo]) / (src[lo + 1] - src[lo])
            table.append((curve[lo + 1] - curve[lo]) * t + curve[lo])
    n = 256

table = np.array(table, dtype=f32)
rounded = np.trunc(table * f32(255) + f32(0.5))
table8 = np.clip(np.nan_to_num(rounded), 0, 255).astype(np.uint8)
print(n, '3d' if is3d else '1d', ','.join('%.9g' % v for v in levels), table8.tobytes().hex())
