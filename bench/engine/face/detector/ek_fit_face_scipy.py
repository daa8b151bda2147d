#!/usr/bin/env python3
"""The fitting problem of bench_ek_face_detector's BM_FitFace_VideoCold solved
by scipy.optimize.least_squares, timed; with the benchmark's binary given,
runs it too and prints the ratio (target: fitFace at least 10x faster).

    ek_fit_face_scipy.py <build dir> [--bench <bench_ek_face_detector>]

The problem: the bundled head model (its mean shape, 4 shape modes and
their variances, from <build dir>/resources/facemodels-media), projected at
pitch 15, yaw 30, roll 20 degrees and 800 units deep through a 40-degree
camera at 1280 x 720; unknowns the 6 pose values and the 4 shape parameters;
residuals the 212 reprojection errors and the shape prior (p / sqrt(variance));
the start the bounding-box estimate fitFace starts from.
"""
import math
import os
import re
import struct
import subprocess
import sys
import timeit

import numpy as np
from scipy.optimize import least_squares

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', '..',
                                'tools', 'build'))
import ek_face_generator as generator  # noqa: E402

POSE = np.array([math.radians(15), math.radians(30), math.radians(20), 20.0, -15.0, 800.0])
SIZE = (1280, 720)
FOV = 40.0


def read_model(path):
    data = open(path, 'rb').read()
    offset, records = 0, []
    for _ in range(3):
        rows, cols, _type = struct.unpack_from('<iii', data, offset)
        offset += 12
        count = rows * cols if rows and cols else 0
        records.append(np.frombuffer(data, '<f4', count, offset).astype(np.float64)
                       .reshape(rows, cols) if count else np.zeros((0, 0)))
        offset += 4 * count
    return records


def main():
    build = sys.argv[1]
    mean, basis, variances = read_model(os.path.join(
        build, 'resources', 'facemodels-media', 'pe', 'model', 'pdm_106_default.model'))
    k = mean.shape[0] // 3
    modes = basis.shape[1]

    def shape(p):
        return (mean[:, 0] + basis @ p).reshape(3, k).T

    target = generator.project(shape(np.zeros(modes)), POSE[:3], POSE[3:], FOV, SIZE)
    f = generator.focal_length(SIZE[1], FOV)
    lo, hi = target.min(axis=0), target.max(axis=0)
    model = mean[:, 0].reshape(3, k)
    model_size = np.abs(model[:2].max(axis=1) - model[:2].min(axis=1))
    scale = 0.5 * ((hi[1] - lo[1]) / model_size[1] + (hi[0] - lo[0]) / model_size[0])
    depth = f / scale
    centre = (lo + hi) * 0.5 - np.array(SIZE) * 0.5
    start = np.concatenate([POSE[:3], [centre[0] / f * depth, centre[1] / f * depth, depth],
                            np.zeros(modes)])
    prior = 1.0 / np.sqrt(variances[0])

    def residuals(x):
        projected = generator.project(shape(x[6:]), x[:3], x[3:6], FOV, SIZE)
        return np.concatenate([(projected - target).T.reshape(-1), x[6:] * prior])

    solution = least_squares(residuals, start)
    loops, seconds = timeit.Timer(lambda: least_squares(residuals, start)).autorange()
    repeats = timeit.repeat(lambda: least_squares(residuals, start), number=loops, repeat=5)
    scipy_us = min(repeats) / loops * 1e6
    print('scipy least_squares (trf): %.1f us per fit, %d evaluations, rotation error %.4f deg'
          % (scipy_us, solution.nfev, np.degrees(np.abs(solution.x[:3] - POSE[:3])).max()))
    if '--bench' in sys.argv:
        binary = sys.argv[sys.argv.index('--bench') + 1]
        out = subprocess.run([binary, '--benchmark_color=false', '--benchmark_repetitions=5',
                              '--benchmark_report_aggregates_only=true'],
                             check=True, capture_output=True, text=True).stdout
        out = re.sub(r'\x1b\[[0-9;]*m', '', out)
        for name, value, unit in re.findall(r'^(BM_\S+_median)\s+([\d.]+) (ns|us|ms)', out, re.M):
            ours = float(value) * {'us': 1.0, 'ns': 1e-3, 'ms': 1e3}[unit]
            print('%s: %.1f us per fit, %.1fx faster than scipy' % (name, ours, scipy_us / ours))

if __name__ == '__main__':
    main()
