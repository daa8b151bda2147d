#!/usr/bin/env python3
"""Run by hand, for information only: our trained face detector beside
OpenCV's Haar cascade on real photographs (skimage's astronaut and its face
subset). Nothing is claimed for real faces; our detector is trained on
synthetic ones.

    PYTHONPATH=tools/build /usr/bin/python3 bench/engine/face/tracker/ek_face_haar_comparison.py \
        <build>/engine/face/tracker/networks

Our detector runs through the numpy evaluation of the same layers and the
heads the build trained (detector_heads.npz), on the picture letterboxed into
its 256 x 256 input as the tracker does, at the video threshold 0.7.
"""
import sys

import cv2
import numpy as np
from skimage import data, transform

import ek_face_detector_training as detector

CASCADE = '/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml'
THRESHOLD = 0.7


def letterbox(picture):
    """The picture scaled to fit 256 x 256 at the top-left, the rest 127."""
    factor = max(picture.shape[0], picture.shape[1]) / detector.SIZE
    height, width = int(picture.shape[0] / factor), int(picture.shape[1] / factor)
    scaled = transform.resize(picture, (height, width), order=1, preserve_range=True,
                              anti_aliasing=True)
    canvas = np.full((detector.SIZE, detector.SIZE, 3), 127, np.uint8)
    canvas[:height, :width] = np.clip(np.rint(scaled), 0, 255)
    return canvas, factor


def ours(heads, picture):
    canvas, factor = letterbox(picture)
    probabilities, corners = detector.predict(heads, canvas[None])[0]
    boxes = detector.select(probabilities, corners, THRESHOLD)
    return [tuple(int(round(v * factor)) for v in box) for box in boxes]


def haar(cascade, picture):
    grey = cv2.cvtColor(picture, cv2.COLOR_RGB2GRAY)
    found = cascade.detectMultiScale(grey, scaleFactor=1.1, minNeighbors=3)
    return [(x, y, x + w - 1, y + h - 1) for x, y, w, h in found]


def main(folder):
    heads = detector.load_heads(folder)
    cascade = cv2.CascadeClassifier(CASCADE)
    astronaut = data.astronaut()
    print('astronaut (512 x 512), boxes as left, top, right, bottom:')
    print('  ours:', ours(heads, astronaut))
    print('  Haar:', haar(cascade, astronaut))

    # The face subset: 100 faces, then 100 other crops, 25 x 25 grey; each is
    # enlarged four times onto a mid-grey 256 x 256 picture.
    subset = data.lfw_subset()
    hits = {'ours': [0, 0], 'Haar': [0, 0]}
    for k, crop in enumerate(subset):
        big = np.rint(transform.resize(crop, (100, 100), order=1) * 255).astype(np.uint8)
        picture = np.full((256, 256, 3), 127, np.uint8)
        picture[78:178, 78:178] = big[:, :, None]
        group = 0 if k < 100 else 1
        hits['ours'][group] += bool(ours(heads, picture))
        hits['Haar'][group] += bool(haar(cascade, picture))
    print('face subset (100 faces, 100 non-faces): pictures with a detection')
    for name, (faces, others) in hits.items():
        print('  %-4s faces %3d / 100   non-faces %3d / 100' % (name, faces, others))


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
