#!/usr/bin/env python3
"""A video-mode face tracker frame beside OpenCV's Haar cascade search of the
same 640 x 360 frame (python3-opencv, opencv-data): prints both times and
their ratio (target at most 0.5).

    ek_face_tracking_haar.py <build>/bench/engine/face/tracker/bench_ek_face_tracker
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import cv2
import numpy as np

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..', '..'))
sys.path[:0] = [os.path.join(ROOT, 'tools', 'build'),
                os.path.join(ROOT, 'tests', 'engine', 'face', 'tracker')]
import ek_face_test_video  # noqa: E402

CASCADE = '/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml'
# The frame of the benchmark's letterboxed tracker (EkFaceTrackingBench.h).
FACES = [{'box': [160, 0, 319, 159], 'seed': 1}, {'box': [320, 160, 479, 319], 'seed': 2}]


def haar_microseconds(rounds=50):
    rgba = np.frombuffer(ek_face_test_video.render(640, 360, [FACES]), np.uint8)
    grey = cv2.cvtColor(rgba.reshape(360, 640, 4), cv2.COLOR_RGBA2GRAY)
    cascade = cv2.CascadeClassifier(CASCADE)
    cascade.detectMultiScale(grey)
    start = time.perf_counter()
    for _ in range(rounds):
        cascade.detectMultiScale(grey)
    return (time.perf_counter() - start) / rounds * 1e6


def tracker_microseconds(program):
    with tempfile.NamedTemporaryFile(suffix='.json') as out:
        subprocess.run(['taskset', '-c', '0-5', program, '--benchmark_filter=videoFrame/Letterboxed',
                        '--benchmark_out=' + out.name, '--benchmark_out_format=json'],
                       check=True, capture_output=True)
        run = json.load(open(out.name))['benchmarks'][0]
    return run['real_time'] * {'us': 1, 'ms': 1000, 'ns': 0.001}[run['time_unit']]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    cv2.setNumThreads(1)
    ours = tracker_microseconds(sys.argv[1])
    haar = haar_microseconds()
    print(f'tracker frame {ours:.0f} us, Haar cascade {haar:.0f} us, ratio {ours / haar:.3f}')


if __name__ == '__main__':
    main()
