"""Writes the source LUT files of formats that no installed tool bakes, from
one smooth grade with values a little outside 0..1, into the folder given."""
import os
import sys

folder = sys.argv[1]


def grade(r, g, b):
    return (r * 1.05 - 0.02, g ** 1.2, (b + r) / 2 * 1.03)


def grid(n, red_fastest):
    """Grid points (r, g, b) in file order."""
    points = range(n ** 3)
    if red_fastest:
        return [(k % n, k // n % n, k // (n * n)) for k in points]
    return [(k // (n * n), k // n % n, k % n) for k in points]


def rows(n, red_fastest, fmt='%.6f %.6f %.6f'):
    s = 1 / (n - 1)
    return [fmt % grade(r * s, g * s, b * s) for r, g, b in grid(n, red_fastest)]


def write(name, lines):
    with open(os.path.join(folder, name), 'w') as f:
        f.write('\n'.join(lines) + '\n')


def curve(n):
    s = 1 / (n - 1)
    return [grade(i * s, i * s, i * s) for i in range(n)]


write('grade.cms', ['LUT_3D_SIZE 5'] + rows(5, True))
write('curve.cms', ['LUT_1D_SIZE 16'] + ['%.6f %.6f %.6f' % c for c in curve(16)])
write('flag1.dxlut', ['# written by the tests', 'BCHANNELFIRST 1', '3DLUTSIZE 9'] + rows(9, False))
write('flag0.dxlut', ['BCHANNELFIRST 0', '3DLUTSIZE 9', '# entries, red fastest'] + rows(9, True))
write('grid.vf', ['#Inventor V2.1 ascii', 'grid_size 9 9 9', 'data'] + rows(9, False))
# 1024 points, one integer per line, 0..1023 standing for 0..1: red, green, blue.
points = curve(1024)
write('curve.lut', ['LUT: 3 1024'] +
      ['%d' % max(0, min(1023, round(p[c] * 1023))) for c in range(3) for p in points])
# 10-bit: levels 0, 64, ..., 1023 and 10-bit values.
levels = [min(1023, 64 * i) for i in range(17)]
write('ten.3dl', [' '.join('%d' % v for v in levels)] +
      ['%d %d %d' % tuple(max(0, min(1023, round(v * 1023))) for v in
                          grade(levels[r] / 1023, levels[g] / 1023, levels[b] / 1023))
       for r, g, b in grid(17, False)])
