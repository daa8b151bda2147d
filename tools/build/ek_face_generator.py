#!/usr/bin/env python3
"""Synthetic faces of known pose: the reference head, shaped by the named
variations, posed and projected through a pinhole camera, with optional
Gaussian noise on the 2-D landmarks.

    ek_face_generator.py '<request JSON>' [--out <file>]

The request is one face or a list of faces, each an object whose keys are
all optional:
    rotation   [rx, ry, rz] degrees about the model axes, R = Rx Ry Rz
               (default [0, 0, 0])
    translation [tx, ty, tz] in model units (default [0, 0, 600])
    fieldOfView vertical, degrees (default 60)
    imageSize  [width, height] pixels (default [640, 480])
    shape      {variation: amount} (jaw_width, eye_size, mouth_open, smile)
    noise      standard deviation of the 2-D noise in pixels (default 0)
    seed       seed of the noise (default 1)
The answer (printed, or written to --out) is the same list, each face with
its values resolved and:
    rotationRadians  [rx, ry, rz]
    landmarks2D      [x0, y0, x1, y1, ...] pixels, y down
    landmarks3D      [x0, y0, z0, ...] the shaped head in the model frame the
                     fitting uses (the reference face with y and z negated:
                     y down, z away from the camera)

The camera sits at the origin looking along +z: a model point P lands at
C = R P + t and projects to (f C.x / C.z + w / 2, f C.y / C.z + h / 2) with
f = h / 2 / tan(fieldOfView / 2).
"""
import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ek_reference_face  # noqa: E402

# The reference face's frame (y up, z towards the viewer) to the model frame.
TO_MODEL_FRAME = np.array([1.0, -1.0, -1.0])


def rotation_matrix(rx, ry, rz):
    """R = Rx(rx) Ry(ry) Rz(rz), angles in radians."""
    ca, sa = math.cos(rx), math.sin(rx)
    cb, sb = math.cos(ry), math.sin(ry)
    cc, sc = math.cos(rz), math.sin(rz)
    rot_x = np.array([[1, 0, 0], [0, ca, -sa], [0, sa, ca]])
    rot_y = np.array([[cb, 0, sb], [0, 1, 0], [-sb, 0, cb]])
    rot_z = np.array([[cc, -sc, 0], [sc, cc, 0], [0, 0, 1]])
    return rot_x @ rot_y @ rot_z


def model_face(shape=None):
    """The shaped head in the model frame, (106, 3)."""
    return ek_reference_face.shaped_face(shape or {}) * TO_MODEL_FRAME


def focal_length(height, field_of_view):
    return height * 0.5 / math.tan(math.radians(field_of_view) * 0.5)


def project(points, rotation, translation, field_of_view, image_size):
    """Pixel positions (n, 2) of model points (n, 3)."""
    width, height = image_size
    camera = points @ rotation_matrix(*rotation).T + np.asarray(translation)
    f = focal_length(height, field_of_view)
    return np.stack([f * camera[:, 0] / camera[:, 2] + width * 0.5,
                     f * camera[:, 1] / camera[:, 2] + height * 0.5], axis=1)


def generate(request):
    face = {'rotation': [0.0, 0.0, 0.0], 'translation': [0.0, 0.0, 600.0],
            'fieldOfView': 60.0, 'imageSize': [640, 480], 'shape': {},
            'noise': 0.0, 'seed': 1}
    face.update(request)
    unknown = set(face['shape']) - set(ek_reference_face.VARIATIONS)
    if unknown:
        raise ValueError('unknown shape variation: ' + ', '.join(sorted(unknown)))
    radians = [math.radians(a) for a in face['rotation']]
    points3d = model_face(face['shape'])
    points2d = project(points3d, radians, face['translation'], face['fieldOfView'],
                       face['imageSize'])
    if face['noise'] > 0:
        rng = np.random.default_rng(face['seed'])
        points2d = points2d + rng.normal(0.0, face['noise'], points2d.shape)
    face['rotationRadians'] = radians
    face['landmarks2D'] = points2d.reshape(-1).tolist()
    face['landmarks3D'] = points3d.reshape(-1).tolist()
    return face


def main(argv):
    args = list(argv)
    out = None
    if '--out' in args:
        at = args.index('--out')
        out = args[at + 1]
        del args[at:at + 2]
    if len(args) != 1:
        sys.exit(__doc__)
    request = json.loads(args[0])
    answer = ([generate(r) for r in request] if isinstance(request, list)
              else generate(request))
    text = json.dumps(answer)
    if out:
        with open(out, 'w') as f:
            f.write(text)
    else:
        print(text)


if __name__ == '__main__':
    main(sys.argv[1:])
