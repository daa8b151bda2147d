#!/usr/bin/env python3
"""Our reference head: 106 landmarks of a symmetric face (x across, y up, z
towards the viewer), its mirror pairs and the shape variations the face
generator and the head models are built from.

The table below is the one source of the engine's reference face; run as a
script it writes the C++ table the engine compiles:
    ek_reference_face.py --cpp <output.inc>
"""
import math
import sys

import numpy as np

POINT_COUNT = 106

# Mirror pairs of the 106-point layout (a horizontal mirror exchanges them).
MIRROR_PAIRS = ([(k, 32 - k) for k in range(16)] +
                [(33, 42), (34, 41), (35, 40), (36, 39), (37, 38),
                 (64, 71), (65, 70), (66, 69), (67, 68),
                 (52, 61), (53, 60), (54, 59), (55, 58), (56, 63), (57, 62),
                 (72, 75), (73, 76), (74, 77), (104, 105),
                 (78, 79), (80, 81), (82, 83), (47, 51), (48, 50),
                 (84, 90), (85, 89), (86, 88), (91, 95), (92, 94),
                 (96, 100), (97, 99), (101, 103)])

# Points on the centre line (x = 0).
CENTRE = (16, 43, 44, 45, 46, 49, 87, 93, 98, 102)

# The contour: 0 and 32 its ends beside the eyes, 16 the chin.
CONTOUR_END = (-73.2411, 44.4557, -35.9534)
CHIN = (0.0, -67.136, 35.479)

# Points of the first side (negative x) and the centre line, away from the
# contour. Each mirrored partner takes the opposite x.
_SIDE_AND_CENTRE = {
    # Upper edge of the first eyebrow, outer end to inner end; 35 its peak.
    33: (-62.0, 50.5, 10.0), 34: (-52.5, 57.5, 22.5), 35: (-40.5, 60.4033, 32.0),
    36: (-28.5, 59.0, 38.5), 37: (-16.5, 55.5, 42.0),
    # Lower edge of the same eyebrow, outer to inner.
    64: (-52.0, 53.0, 22.0), 65: (-40.5, 55.0, 31.5), 66: (-28.5, 54.0, 37.5),
    67: (-17.0, 51.0, 41.0),
    # The nose: bridge from between the eyes down to the tip.
    43: (0.0, 40.0, 45.5), 44: (0.0, 29.5, 51.0),
    45: (0.0, 18.8163, 55.9952), 46: (0.0, 8.761509895324707, 61.3218994140625),
    # Bottom of the nose: nostrils and the columella.
    47: (-14.0, 0.5, 44.0), 48: (-7.5, -2.0, 49.5), 49: (0.0, -3.0, 53.0),
    # Sides of the nose: upper, wing and nostril base.
    78: (-9.0, 30.0, 44.0), 80: (-16.5, 9.0, 42.0), 82: (-10.0, 2.5, 47.0),
    # First eye: outer corner, upper lid, inner corner, lower lid.
    52: (-46.0, 40.5, 21.5), 53: (-38.0, 44.5, 27.5), 54: (-25.0, 44.5, 30.0),
    55: (-16.5, 39.5, 29.0), 56: (-24.5, 35.5, 29.5), 57: (-38.0, 35.5, 27.0),
    # Middle of its upper and lower lids, its centre and its pupil.
    72: (-31.1274, 46.0, 30.5), 73: (-31.1274, 34.0, 30.0),
    74: (-31.1274, 39.8347, 28.8), 104: (-31.1274, 39.8347, 29.2838),
    # Outer edge of the lips: corner, upper lip, lower lip (second side run
    # 91..95 ends on the first side, so 94 and 95 are listed here).
    84: (-25.5, -22.689, 37.5), 85: (-16.0, -16.5, 45.5), 86: (-6.5, -14.0, 50.0),
    87: (0.0, -15.5, 51.5), 93: (0.0, -34.0, 49.5), 94: (-8.0, -32.5, 48.0),
    95: (-17.0, -29.5, 44.5),
    # Inner edge of the lips, closed: the upper and lower inner edges meet.
    96: (-21.0, -22.689, 41.0), 97: (-9.5, -22.3, 48.5), 98: (0.0, -22.689, 50.0),
    102: (0.0, -22.689, 50.0), 103: (-9.5, -22.3, 48.5),
}


def _contour(k):
    """Contour point k of the first half (0 at the end, 16 the chin): an
    ellipse squared towards the jaw, leaning forward to the chin."""
    theta = k / 16.0 * math.pi / 2.0
    if k == 0:
        return CONTOUR_END
    if k == 16:
        return CHIN
    c, s = math.cos(theta), math.sin(theta)
    x = CONTOUR_END[0] * c ** 0.75
    y = CONTOUR_END[1] - (CONTOUR_END[1] - CHIN[1]) * s
    z = CONTOUR_END[2] + (CHIN[2] - CONTOUR_END[2]) * s ** 1.6
    return (round(x, 4), round(y, 4), round(z, 4))


def _table():
    points = [None] * POINT_COUNT
    for k in range(17):
        points[k] = _contour(k)
    for index, xyz in _SIDE_AND_CENTRE.items():
        points[index] = xyz
    for a, b in MIRROR_PAIRS:
        if points[a] is None:
            a, b = b, a
        if points[b] is None:
            x, y, z = points[a]
            points[b] = (-x, y, z)
    assert all(p is not None for p in points)
    return points


REFERENCE_FACE = _table()
# Faces are shaped by the thousand at build time: the table is made an
# array once.
_REFERENCE_ARRAY = np.array(REFERENCE_FACE, dtype=np.float64)


def reference_face():
    """The 106 reference points as a (106, 3) float64 array."""
    return _REFERENCE_ARRAY.copy()


def mirror_partner():
    """Index of each point's mirror partner (itself on the centre line)."""
    partner = list(range(POINT_COUNT))
    for a, b in MIRROR_PAIRS:
        partner[a], partner[b] = b, a
    return partner


# Shape variations: each a (106, 3) displacement for one unit of the
# variation, in the reference face's frame.
VARIATIONS = ('jaw_width', 'eye_size', 'mouth_open', 'smile')


def _jaw_width(face):
    d = np.zeros_like(face)
    # The lower contour widens most, the ends beside the eyes stay.
    for k in range(33):
        weight = math.sin(min(k, 32 - k) / 16.0 * math.pi)
        d[k, 0] = face[k, 0] * 0.15 * weight
    return d


def _eye_size(face):
    d = np.zeros_like(face)
    for centre, members in ((74, (52, 53, 54, 55, 56, 57, 72, 73)),
                            (77, (58, 59, 60, 61, 62, 63, 75, 76))):
        for i in members:
            d[i, :2] = (face[i, :2] - face[centre, :2]) * 0.2
    return d


def _mouth_open(face):
    d = np.zeros_like(face)
    # The lower lip and the chin drop; the jaw below the mouth follows.
    for i in (91, 92, 93, 94, 95, 101, 102, 103):
        d[i, 1] = -10.0
    for k in range(33):
        below = (face[84, 1] - face[k, 1]) / (face[84, 1] - CHIN[1])
        d[k, 1] = -10.0 * max(0.0, min(1.0, below))
    return d


def _smile(face):
    d = np.zeros_like(face)
    for i in (84, 96):
        d[i] = (-4.0, 5.0, -2.0)
    for i in (85, 95, 97, 103):
        d[i] = (-2.0, 2.0, -1.0)
    partner = mirror_partner()
    for i in (84, 96, 85, 95, 97, 103):
        d[partner[i]] = (-d[i, 0], d[i, 1], d[i, 2])
    return d


def variation(name, face=None):
    """The displacement of one unit of the named variation."""
    face = reference_face() if face is None else face
    return {'jaw_width': _jaw_width, 'eye_size': _eye_size,
            'mouth_open': _mouth_open, 'smile': _smile}[name](face)


_reference_variations = {}


def shaped_face(amounts):
    """The reference face with the given variation amounts applied."""
    # Faces are shaped by the thousand at build time: each variation of the
    # reference face is worked out once.
    if not _reference_variations:
        _reference_variations.update((name, variation(name)) for name in VARIATIONS)
    out = reference_face()
    for name, amount in amounts.items():
        out += _reference_variations[name] * amount
    return out


def write_cpp(path):
    with open(path, 'w') as out:
        out.write('// Written by tools/build/ek_reference_face.py.\n')
        for x, y, z in REFERENCE_FACE:
            out.write('{%rf, %rf, %rf},\n' % (float(x), float(y), float(z)))


if __name__ == '__main__':
    if len(sys.argv) != 3 or sys.argv[1] != '--cpp':
        sys.exit('usage: ek_reference_face.py --cpp <output>')
    write_cpp(sys.argv[2])
