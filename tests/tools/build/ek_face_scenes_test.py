#!/usr/bin/env python3
"""The face scenes fill polygons many at a time, row by row, instead of one
by one with skimage's draw.polygon, draw its disks themselves, and scale
pictures channel by channel instead of with its transform.resize; all
must give exactly skimage's answers, or the trained networks would change
with the speed-up. Polygons: face outlines, thin quads like the strokes',
and stars whose vertices lie on pixel centres, half-way between them, or
past the picture's edges, each alone and all of a kind at once, padded
with their last vertex; disks about such centres; faces: drawn as filling
each of their polygons in turn with skimage would; scaling: up and down,
each edge mode, bytes and floats. Prints 'N passed, N failed'."""
import math
import os
import sys

import numpy as np
from skimage import draw, transform

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', '..', '..', 'tools', 'build'))
import ek_face_scenes as scenes  # noqa: E402


def star(rng, centre, radius, count):
    angles = np.sort(rng.uniform(0, 2 * np.pi, count))
    reach = radius * rng.uniform(0.3, 1.0, count)
    return np.stack([centre[0] + reach * np.sin(angles), centre[1] + reach * np.cos(angles)], 1)


def polygons(rng):
    """(name, rows, columns, shape) of polygons to fill."""
    for k in range(40):
        face = scenes.place_face(rng, rng.uniform(-20, 140, 2), rng.uniform(30, 200),
                                 with_extra=False)
        yield 'face outline %d' % k, face.outline[:, 1], face.outline[:, 0], (120, 160)
    for k in range(60):
        points = star(rng, rng.uniform(-30, 150, 2), rng.uniform(20, 90), rng.integers(3, 40))
        yield 'star %d' % k, points[:, 0], points[:, 1], (120, 160)
        for name, step in (('on pixel centres', 1), ('on half pixels', 2)):
            snapped = np.rint(points * step) / step
            yield 'star %s %d' % (name, k), snapped[:, 0], snapped[:, 1], (120, 160)
    for k in range(60):
        a, b = rng.uniform(-5, 125, (2, 2))
        d = b - a
        n = np.array([-d[1], d[0]]) / np.hypot(*d) * rng.uniform(0.3, 2)
        quad = np.array([a + n, b + n, b - n, a - n])
        if k % 3:
            quad = np.rint(quad * (k % 3)) / (k % 3)
        yield 'quad %d' % k, quad[:, 0], quad[:, 1], (120, 160)
    yield 'flat', np.array([50.0, 50.0, 50.0]), np.array([0.0, 100.0, 40.0]), (120, 160)
    yield 'wholly outside', np.array([-90.0, -40.0, -60.0]), np.array([-90.0, -20.0, -95.0]), \
        (120, 160)


def scalings(rng):
    """(name, image, shape, mode) of pictures to scale."""
    for source, target in (((37, 53), (256, 256)), ((400, 333), (48, 48)),
                           ((90, 120), (64, 64)), ((64, 64), (64, 64))):
        for mode in ('edge', 'reflect'):
            floats = rng.uniform(0, 255, source + (3,))
            yield 'floats %s to %s, %s' % (source, target, mode), floats, target, mode
            picture = rng.integers(0, 256, source + (3,)).astype(np.uint8)
            yield 'bytes %s to %s, %s' % (source, target, mode), picture, target, mode


def same(expected, found):
    return all(np.array_equal(e, f) and e.dtype == f.dtype for e, f in zip(expected, found))


def filled_at_once(cases):
    """Per case whether _polygons finds its pixels as draw.polygon does,
    the cases of one shape found at once, each padded to the most vertices."""
    most = max(len(rows) for _, rows, _, _ in cases)
    padded = [np.concatenate([v, np.repeat(v[-1:], most - len(v))]) for _, rows, cols, _ in cases
              for v in (rows, cols)]
    of, rows, cols = scenes._polygons(np.array(padded[::2]), np.array(padded[1::2]), cases[0][3])
    return [same(draw.polygon(r, c, shape), (rows[of == k], cols[of == k]))
            for k, (_, r, c, shape) in enumerate(cases)]


def filled_one_by_one(canvas, face, rng):
    """draw_face as skimage's polygons filled in turn, strokes a quad at a time."""
    def fill(points, colour):
        rows, cols = draw.polygon(points[:, 1], points[:, 0], canvas.shape[:2])
        canvas[rows, cols] = colour
        return rows, cols

    def stroke(points, colour, width):
        for a, b in zip(points[:-1], points[1:]):
            d = b - a
            n = np.array([-d[1], d[0]]) / max(np.hypot(*d), 1e-6) * width * 0.5
            fill(np.array([a + n, b + n, b - n, a - n]), colour)

    p, size = face.landmarks, max(face.box[2:] - face.box[:2])
    tone = rng.uniform(0.0, 1.0)
    skin = np.array([70, 45, 30]) + tone * np.array([170, 150, 135]) + rng.normal(0, 8, 3)
    hair = np.array([25, 18, 12]) + rng.uniform(0, 1) ** 2 * np.array([150, 110, 60])
    centre = face.outline.mean(0)
    if rng.uniform() < 0.8:
        grown = centre + (face.outline - centre) * np.array([1.1, 1.12]) - [0, 0.05 * size]
        fill(grown[len(grown) // 2 - 20:], hair)
    rows, cols = fill(face.outline, skin)
    light = math.tanh(math.radians(face.pose[1]) * 2.0) + rng.uniform(-0.4, 0.4)
    across = (cols - centre[0]) / max(size * 0.5, 1.0)
    shade = np.clip(1.0 + 0.35 * light * across, 0.55, 1.3)[:, None]
    canvas[rows, cols] = np.clip(canvas[rows, cols] * shade, 0, 255)
    dark = skin * 0.45
    fill(p[[33, 34, 35, 36, 37, 67, 66, 65, 64]], hair * 0.8)
    fill(p[[42, 41, 40, 39, 38, 68, 69, 70, 71]], hair * 0.8)
    iris = np.array([40, 30, 20]) + rng.uniform(0, 1) * np.array([60, 70, 80])
    for lids, pupil in (((52, 53, 72, 54, 55, 56, 73, 57), 104),
                        ((61, 60, 75, 59, 58, 63, 76, 62), 105)):
        fill(p[list(lids)], (235, 232, 225))
        radius = np.linalg.norm(p[lids[2]] - p[lids[6]]) * 0.5
        canvas[draw.disk((p[pupil][1], p[pupil][0]), max(radius, 0.8),
                         shape=canvas.shape[:2])] = iris
        stroke(p[list(lids[:5])], dark, max(size * 0.012, 0.8))
    stroke(p[[43, 44, 45, 46]], skin * 0.8, max(size * 0.02, 0.8))
    fill(p[[47, 48, 49, 50, 51, 82, 46, 83]], skin * 0.7)
    fill(p[[84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95]],
         skin * np.array([0.85, 0.5, 0.5]) + np.array([40, 0, 5]))
    stroke(p[[96, 97, 98, 99, 100]], dark, max(size * 0.01, 0.7))


def disks(rng):
    """(name, centre, radius, shape) of irises to fill: centres anywhere, on
    pixel centres or half-way between them, some past the picture's edges."""
    for k in range(90):
        centre = rng.uniform(-8, 128, 2)
        if k % 3:
            centre = np.rint(centre * (k % 3)) / (k % 3)
        yield 'disk %d' % k, tuple(centre), max(rng.uniform(0, 10), 0.8), (120, 160, 3)


def faces(rng):
    """(name, canvas, face) of faces to draw: small to large, some past the
    picture's edges, onto a background of their own."""
    for k in range(60):
        size = rng.uniform(8, 220)
        face = scenes.place_face(rng, rng.uniform(-0.2, 1.2, 2) * (96, 128), size,
                                 with_extra=False)
        yield 'face %d of %.0f pixels' % (k, size), rng.uniform(0, 255, (96, 128, 3)), face


def main():
    rng = np.random.default_rng(7)
    results = []
    cases = list(polygons(rng))
    for case in cases:
        results.append((case[0], filled_at_once([case])[0]))
    for kind in ('face outline', 'star', 'quad'):
        alike = [case for case in cases if case[0].startswith(kind)]
        results += [(name + ', with the others', ok)
                    for (name, *_), ok in zip(alike, filled_at_once(alike))]
    for name, centre, radius, shape in disks(rng):
        results.append((name, same(draw.disk(centre, radius, shape=shape[:2]),
                                   scenes._disk(centre, radius, shape))))
    for k, (name, canvas, face) in enumerate(faces(rng)):
        expected = canvas.copy()
        filled_one_by_one(expected, face, np.random.default_rng(k))
        scenes.draw_face(canvas, face, np.random.default_rng(k))
        results.append((name, same([expected], [canvas])))
    for name, image, shape, mode in scalings(rng):
        expected = transform.resize(image, shape, order=1, mode=mode, anti_aliasing=False,
                                    preserve_range=True)
        results.append((name, same([expected], [scenes.resize(image, shape, mode)])))
    failed = [name for name, ok in results if not ok]
    for name in failed:
        print('differs from skimage: %s' % name)
    print('%d passed, %d failed' % (len(results) - len(failed), len(failed)))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
