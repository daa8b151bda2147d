#!/usr/bin/env python3
"""The five head fits of bench_ek_face_detector's BM_PostProcessFiveFaces_Video
solved by scipy.optimize.least_squares, timed; with the benchmark's binary
given, runs it too and prints the ratio (target: the whole post-processing
at least 10x faster than the five scipy fits).

    ek_post_process_scipy.py <build dir> [--bench <bench_ek_face_detector>]
"""
import os
import re
import subprocess
import sys
import timeit

import numpy as np
from scipy.optimize import least_squares

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ek_fit_face_scipy import generator, read_model  # noqa: E402

SIZE = (1280, 720)
FOV = 45.0
# Pitch, yaw, roll (radians), x, y, depth: the benchmark's table.
POSES = np.array([[0.10, -0.30, 0.05, -420.0, -40.0, 1300.0],
                  [-0.05, 0.20, -0.10, -210.0, 30.0, 1200.0],
                  [0.00, 0.00, 0.00, 0.0, 0.0, 1100.0],
                  [0.15, 0.35, 0.10, 210.0, -30.0, 1250.0],
                  [-0.10, -0.15, -0.05, 420.0, 40.0, 1350.0]])


def problems(mean, basis, variances):
    k = mean.shape[0] // 3
    modes = basis.shape[1]
    prior = 1.0 / np.sqrt(variances[0])

    def shape(p):
        return (mean[:, 0] + basis @ p).reshape(3, k).T

    f = generator.focal_length(SIZE[1], FOV)
    model = mean[:, 0].reshape(3, k)
    model_size = np.abs(model[:2].max(axis=1) - model[:2].min(axis=1))
    for pose in POSES:
        target = generator.project(shape(np.zeros(modes)), pose[:3], pose[3:], FOV, SIZE)
        lo, hi = target.min(axis=0), target.max(axis=0)
        scale = 0.5 * ((hi[1] - lo[1]) / model_size[1] + (hi[0] - lo[0]) / model_size[0])
        depth = f / scale
        centre = (lo + hi) * 0.5 - np.array(SIZE) * 0.5
        start = np.concatenate([np.zeros(3), [centre[0] / f * depth, centre[1] / f * depth,
                                              depth], np.zeros(modes)])

        def residuals(x, target=target):
            projected = generator.project(shape(x[6:]), x[:3], x[3:6], FOV, SIZE)
            return np.concatenate([(projected - target).T.reshape(-1), x[6:] * prior])
        yield residuals, start


def main():
    build = sys.argv[1]
    mean, basis, variances = read_model(os.path.join(
        build, 'resources', 'facemodels-media', 'pe', 'model', 'pdm_106_default.model'))
    fits = list(problems(mean, basis, variances))

    def solve_all():
        for residuals, start in fits:
            least_squares(residuals, start)

    loops, _ = timeit.Timer(solve_all).autorange()
    scipy_us = min(timeit.repeat(solve_all, number=loops, repeat=5)) / loops * 1e6
    print('scipy least_squares (trf): %.1f us for the five fits' % scipy_us)
    if '--bench' in sys.argv:
        binary = sys.argv[sys.argv.index('--bench') + 1]
        out = subprocess.run([binary, '--benchmark_filter=BM_PostProcess',
                              '--benchmark_color=false', '--benchmark_repetitions=5',
                              '--benchmark_report_aggregates_only=true'],
                             check=True, capture_output=True, text=True).stdout
        out = re.sub(r'\x1b\[[0-9;]*m', '', out)
        for name, value, unit in re.findall(r'^(BM_\S+_median)\s+([\d.]+) (ns|us|ms)', out, re.M):
            ours = float(value) * {'us': 1.0, 'ns': 1e-3, 'ms': 1e3}[unit]
            print('%s: %.1f us per detection, %.1fx faster than scipy' % (name, ours,
                                                                          scipy_us / ours))


if __name__ == '__main__':
    main()
