#!/usr/bin/env python3
"""The face scenes fill polygons row by row instead of with skimage's
draw.polygon, and must find exactly its pixels, or the trained networks
would change with the speed-up: compared on face outlines and on polygons
whose vertices lie on pixel centres, half-way between them, or past the
picture's edges. Prints 'N passed, N failed'."""
import os
import sys

import numpy as np
from skimage import draw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', '..', '..', 'tools', 'build'))
import ek_face_scenes as scenes  # noqa: E402


def star(rng, centre, radius, count):
    angles = np.sort(rng.uniform(0, 2 * np.pi, count))
    reach = radius * rng.uniform(0.3, 1.0, count)
    return np.stack([centre[0] + reach * np.sin(angles), centre[1] + reach * np.cos(angles)], 1)


def cases(rng):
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


def main():
    rng = np.random.default_rng(7)
    passed = failed = 0
    for name, rows, cols, shape in cases(rng):
        expected = draw.polygon(rows, cols, shape)
        found = scenes._polygon(rows, cols, shape)
        if all(np.array_equal(e, f) and e.dtype == f.dtype for e, f in zip(expected, found)):
            passed += 1
        else:
            failed += 1
            print('%s: %d pixels, skimage %d' % (name, len(found[0]), len(expected[0])))
    print('%d passed, %d failed' % (passed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
