#!/usr/bin/env python3
"""Writes the engine's face models from our reference head:

    ek_make_face_models.py --output DIR --stamp FILE [--assimp PATH]

into DIR (the root of a resource bundle):
    pe/model/pdm_106_default.model             the head: mean, 4 shape modes
    pe/model/pdm_quad_default.model            the hand quad (mean only)
    pe/model/pdm_eyeball_center_default.model  the eyeball centres (mean only)
    pe/model/pdm_eyeball_contour_default.model the eyeball contours: mean, 1 mode
    pe/model/ee_106.model                      the EE model: 318 x 37
    ar/default-fake-face.fbx, ar/makeup/*-fake-face.fbx  the fake-face heads
    ar/makeup/<part>.xml                       the 3D scenes of custom makeup:
                                               one face-mesh layer, named after
                                               the part, on its fake-face head

Model files hold three little-endian matrix records (rows, cols, type 5,
then row-major floats): the mean shape (3K x 1, planar: all x, all y, all
z), the shape basis (3K x f) and the variances (1 x f). The fitting models
use its frame (y down, z away from the camera: the reference face with y
and z negated); the EE model fits the output landmarks (y up), so it keeps
the reference face's frame. The stamp file is touched last, so that an
interrupted run is redone.
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ek_reference_face as ref  # noqa: E402

TO_MODEL_FRAME = np.array([1.0, -1.0, -1.0])
FLOAT_TYPE = 5
EYEBALL_CENTRES = np.array([[-0.292, -0.25, -0.529], [0.262, -0.25, -0.529]])
EYEBALL_RING_POINTS = 19
EYEBALL_RADIUS = 0.035
QUAD = np.array([[-70, -70, 0], [70, -70, 0], [70, 70, 0], [-70, 70, 0]], dtype=float)
IDENTITY_MODES = 30
EXPRESSION_MODES = 7
FAKE_FACES = ('ar/default-fake-face.fbx', 'ar/makeup/lip-fake-face.fbx',
              'ar/makeup/blusher-fake-face.fbx', 'ar/makeup/eyebrow-fake-face.fbx',
              'ar/makeup/eye-fake-face.fbx', 'ar/makeup/front-fake-face.fbx')
# The head each makeup part's custom scene dresses.
MAKEUP_SCENE_MODELS = {
    'lip': 'lip-fake-face.fbx', 'eyebrow': 'eyebrow-fake-face.fbx',
    'eyeshadow': 'eye-fake-face.fbx', 'eyelash': 'eye-fake-face.fbx',
    'eyeliner': 'eye-fake-face.fbx', 'blusher': 'blusher-fake-face.fbx',
    'shadow': 'front-fake-face.fbx', 'brighten': 'front-fake-face.fbx',
    'eyeball': 'eye-fake-face.fbx',
}


def planar(points):
    """(K, 3) points as one planar column of 3K values."""
    return np.asarray(points, dtype=np.float64).T.reshape(-1)


def record(matrix):
    matrix = np.atleast_2d(np.asarray(matrix, dtype='<f4'))
    rows, cols = matrix.shape
    header = struct.pack('<iii', rows, cols, FLOAT_TYPE)
    return header + (matrix.tobytes() if rows and cols else b'')


def write_model(path, mean_points, basis=None, variances=None):
    mean = planar(mean_points).reshape(-1, 1)
    basis = np.zeros((0, 0)) if basis is None else basis
    variances = np.zeros((0, 0)) if variances is None else np.reshape(variances, (1, -1))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(record(mean) + record(basis) + record(variances))


def modes_of(displacements):
    """Orthonormal modes (columns) and their variances for unit amounts of
    the given planar displacement columns, largest first."""
    u, s, _ = np.linalg.svd(np.column_stack(displacements), full_matrices=False)
    keep = s > 1e-6 * s[0]
    return u[:, keep], s[keep] ** 2


def head_model():
    face = ref.reference_face()
    displacements = [planar(ref.variation(name, face) * TO_MODEL_FRAME)
                     for name in ref.VARIATIONS]
    basis, variances = modes_of(displacements)
    return face * TO_MODEL_FRAME, basis, variances


def eyeball_rings(radius):
    angles = np.arange(EYEBALL_RING_POINTS) * 2.0 * np.pi / EYEBALL_RING_POINTS
    ring = np.stack([np.cos(angles), np.sin(angles), np.zeros_like(angles)], axis=1) * radius
    return np.round(np.concatenate([centre + ring for centre in EYEBALL_CENTRES]), 3)


def eyeball_contour_model():
    # The rings follow the reference eyes' size variation: one unit widens
    # the eye by a fifth.
    mean = eyeball_rings(EYEBALL_RADIUS)
    face = ref.reference_face()
    scale = ref.variation('eye_size', face)[53, 0] / (face[53, 0] - face[74, 0])
    wider = eyeball_rings(EYEBALL_RADIUS * (1.0 + scale)) - mean
    wider[:, 2] = 0.0
    basis, variances = modes_of([planar(wider)])
    return mean, basis, variances


def expression_displacements(face):
    """The EE model's 7 expressions, in the reference face's frame: jaw open,
    smile, blink of the first and of the second eye, brow raise, brow
    lowering, lip pucker."""
    partner = ref.mirror_partner()

    def blink(upper, lower):
        d = np.zeros_like(face)
        for top, bottom in zip(upper, lower):
            middle = (face[top] + face[bottom]) * 0.5
            d[top] = middle - face[top]
            d[bottom] = middle - face[bottom]
        return d

    brows = list(range(33, 43)) + list(range(64, 72))
    brow_raise = np.zeros_like(face)
    brow_raise[brows, 1] = 6.0
    brow_lower = np.zeros_like(face)
    brow_lower[brows, 1] = -4.0
    for i in brows:
        brow_lower[i, 0] = -2.0 * np.sign(face[i, 0])
    pucker = np.zeros_like(face)
    for i in range(84, 104):
        pucker[i] = (-0.3 * face[i, 0], 0.0, 5.0)
    first_blink = blink((53, 54, 72), (57, 56, 73))
    second_blink = blink([partner[i] for i in (53, 54, 72)],
                         [partner[i] for i in (57, 56, 73)])
    return [ref.variation('mouth_open', face), ref.variation('smile', face), first_blink,
            second_blink, brow_raise, brow_lower, pucker]


def identity_displacements(face, count, seed=134):
    """The head model's variations and smooth symmetric random deformations
    (Gaussian bumps mirrored across x = 0), seeded so every build agrees."""
    rng = np.random.default_rng(seed)
    mirrored = face * np.array([-1.0, 1.0, 1.0])
    out = [ref.variation(name, face) for name in ref.VARIATIONS]
    while len(out) < count:
        centre = face[rng.integers(len(face))]
        push = rng.normal(0.0, 3.0, 3)
        width = rng.uniform(15.0, 40.0)
        bump = lambda points: np.exp(-np.sum((points - centre) ** 2, axis=1) / width ** 2)
        d = bump(face)[:, None] * push + (bump(mirrored)[:, None] * push) * [-1.0, 1.0, 1.0]
        out.append(d)
    return out


def ee_model():
    face = ref.reference_face()
    expressions = np.column_stack([planar(d) for d in expression_displacements(face)])
    # More candidates than modes: the part of them the expressions explain
    # (the head's mouth and smile variations) is taken out below.
    identities = np.column_stack([planar(d) for d in identity_displacements(
        face, IDENTITY_MODES + EXPRESSION_MODES)])
    # Identity modes orthogonal to the expressions, so the two fits part.
    q, _ = np.linalg.qr(expressions)
    identities = identities - q @ (q.T @ identities)
    u, s, _ = np.linalg.svd(identities, full_matrices=False)
    basis = np.column_stack([expressions, u[:, :IDENTITY_MODES] * s[:IDENTITY_MODES]])
    # Expression coefficients are 0 at rest and 1 at full strength. The
    # variances only damp the fit's steps (1 / variance is added to the normal
    # equations), and the fit stops after a step or two once the shape
    # settles: a weak prior lets those steps reach the coefficients of a face
    # the model can make exactly.
    variances = np.full(EXPRESSION_MODES + IDENTITY_MODES, 100.0)
    return face, basis, variances


def head_mesh_obj(path):
    """The reference face as a triangle mesh (front-facing, counter-clockwise
    seen from the front), texture coordinates from x and y."""
    from scipy.spatial import Delaunay
    face = ref.reference_face()
    # The closed mouth's coincident points would give degenerate triangles.
    unique, first = np.unique(np.round(face, 4), axis=0, return_index=True)
    points = face[np.sort(first)]
    triangles = Delaunay(points[:, :2]).simplices
    lo, hi = points.min(axis=0), points.max(axis=0)
    with open(path, 'w') as f:
        for x, y, z in points:
            f.write('v %.4f %.4f %.4f\n' % (x, y, z))
        for x, y, _ in points:
            f.write('vt %.4f %.4f\n' % ((x - lo[0]) / (hi[0] - lo[0]), (y - lo[1]) / (hi[1] - lo[1])))
        for a, b, c in triangles:
            ab, ac = points[b] - points[a], points[c] - points[a]
            if np.cross(ab, ac)[2] < 0:
                b, c = c, b
            f.write('f %d/%d %d/%d %d/%d\n' % (a + 1, a + 1, b + 1, b + 1, c + 1, c + 1))


def write_fake_faces(root, assimp):
    with tempfile.TemporaryDirectory() as scratch:
        obj = os.path.join(scratch, 'head.obj')
        head_mesh_obj(obj)
        for name in FAKE_FACES:
            target = os.path.join(root, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            # ASCII FBX: assimp reads back its own binary FBX 7.5 only in part.
            subprocess.run([assimp, 'export', obj, target, '-ffbxa'], check=True,
                           stdout=subprocess.DEVNULL)


def write_makeup_scenes(root):
    """The layer takes the part's name: the makeup effect's texture control
    finds it by that name."""
    folder = os.path.join(root, 'ar', 'makeup')
    os.makedirs(folder, exist_ok=True)
    for part, model in MAKEUP_SCENE_MODELS.items():
        with open(os.path.join(folder, part + '.xml'), 'w') as f:
            f.write("<storyboard3d duration='1000'><imageSourceTable>"
                    "<imageSource id='in1' path=':1'/></imageSourceTable>"
                    "<objectTable><camera id='C'/>"
                    "<layer id='%s' geometryType='geometryLoader'><geometryParamSet>"
                    "<param name='modelFile' value='%s'/></geometryParamSet></layer>"
                    "</objectTable></storyboard3d>\n" % (part, model))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--output', required=True)
    parser.add_argument('--stamp', required=True)
    parser.add_argument('--assimp', default='assimp')
    args = parser.parse_args()
    models = os.path.join(args.output, 'pe', 'model')
    write_model(os.path.join(models, 'pdm_106_default.model'), *head_model())
    write_model(os.path.join(models, 'pdm_quad_default.model'), QUAD)
    write_model(os.path.join(models, 'pdm_eyeball_center_default.model'), EYEBALL_CENTRES)
    write_model(os.path.join(models, 'pdm_eyeball_contour_default.model'),
                *eyeball_contour_model())
    write_model(os.path.join(models, 'ee_106.model'), *ee_model())
    write_fake_faces(args.output, args.assimp)
    write_makeup_scenes(args.output)
    with open(args.stamp, 'w') as f:
        f.write('written\n')


if __name__ == '__main__':
    main()
