#!/usr/bin/env python3
"""The "particle" effect's frame drawn in numpy from the reference simulation.

    ek_particle_raster_reference.py SIMULATION DESCRIPTION TIMES WIDTH HEIGHT SIZE INPUT OUTPUT

Runs the reference simulation (SIMULATION, the emitter reference script) of
DESCRIPTION (a scene of WIDTH x HEIGHT units shown 1:1 on the frame, y up,
origin at the centre) at the comma-separated TIMES in milliseconds, and draws
the particles of the last time as opaque white squares of SIZE units over
INPUT (raw RGBA bytes, top row first). Writes OUTPUT as raw RGBA bytes whose
alpha is 0 where a pixel centre lies within one pixel of a square's edge
(compared nowhere) and 255 elsewhere.
"""
import subprocess
import sys

import numpy as np


def main():
    simulation, description, times, width, height, size, source, target = sys.argv[1:9]
    width, height, size = int(width), int(height), float(size)
    rows = subprocess.run([sys.executable, simulation, description, times], check=True,
                          capture_output=True, text=True).stdout.splitlines()
    last = max(i for i, row in enumerate(rows) if row.startswith('T '))
    centres = [tuple(float(v) for v in row.split()[3:5]) for row in rows[last + 1:]]
    picture = np.fromfile(source, dtype=np.uint8).reshape(height, width, 4).copy()
    xs = np.arange(width) + 0.5 - width / 2.0
    ys = height / 2.0 - (np.arange(height) + 0.5)
    gx, gy = np.meshgrid(xs, ys)
    covered = np.zeros((height, width), bool)
    near_edge = np.zeros((height, width), bool)
    half = max(size, 3.0) / 2.0
    for cx, cy in centres:
        dx, dy = np.abs(gx - cx), np.abs(gy - cy)
        covered |= (dx < half) & (dy < half)
        near_edge |= (np.abs(dx - half) <= 1.0) & (dy <= half + 1.0)
        near_edge |= (np.abs(dy - half) <= 1.0) & (dx <= half + 1.0)
    picture[covered] = 255
    picture[..., 3] = np.where(near_edge, 0, 255)
    picture.tofile(target)
    print(len(centres))


if __name__ == '__main__':
    main()
