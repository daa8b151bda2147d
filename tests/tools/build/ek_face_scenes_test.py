#!/usr/bin/env python3
"""The face scenes fill polygons row by row instead of with skimage's
draw.polygon, and scale pictures channel by channel instead of with its
transform.resize; both must give exactly skimage's answers, or the trained
networks would change with the speed-up. Polygons: face outlines and stars
whose vertices lie on pixel centres, half-way between them, or past the
picture's edges; scaling: up and down, each edge mode, bytes and floats.
Prints 'N passed, N failed'."""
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


def main():
    rng = np.random.default_rng(7)
    results = []
    for name, rows, cols, shape in polygons(rng):
        results.append((name, same(draw.polygon(rows, cols, shape),
                                   scenes._polygon(rows, cols, shape))))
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
