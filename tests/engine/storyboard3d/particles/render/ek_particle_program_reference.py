#!/usr/bin/env python3
"""What the particle vertex programs make of one particle, in numpy float32.

    ek_particle_program_reference.py CASE...

Each CASE is "birth,life,size,endSize,entryEffect,timestamp[,tableSize,tableOpacity]"
(the two table values stand for constant size and opacity tables). Prints per
case the quad's side in scene units (0 when it collapses) and the colour's
fade factor.
"""
import sys

import numpy as np


def program(birth, life, size, end_size, entry, timestamp, table_size=None, table_opacity=None):
    f = np.float32
    age = f(timestamp) - f(birth)
    t = age / f(life)
    if t < 0 or t > 1:
        return f(0), f(1)
    current = f(size) + (f(end_size) - f(size)) * t
    fade = f(1)
    fade_in = min(f(10) * t, f(1))
    fade_out = f(1) - np.clip((t - f(0.75)) * f(4), f(0), f(1))
    if table_size is not None:
        current *= f(table_size)
        fade *= f(table_opacity)
    if entry == 1:
        fade *= fade_in * fade_out
    elif entry == 2:
        current *= fade_in * fade_out
    if current <= 0:
        return f(0), fade
    return max(current, f(3)), fade


def main():
    for case in sys.argv[1:]:
        values = [float(v) for v in case.split(",")]
        values[4] = int(values[4])
        side, fade = program(*values)
        print("%.6f %.6f" % (side, fade))


if __name__ == "__main__":
    main()
