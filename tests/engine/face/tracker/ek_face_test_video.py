"""Frames of synthetic faces for the face tracker tests: each face is our
face generator's head, posed and fitted into a box, drawn as a bright,
textured silhouette with dark features on a dark, still background.

    render(width, height, frames) -> RGBA bytes of every frame in turn

frames is a list of frames, each a list of faces {'box': [l, t, r, b],
'yaw': degrees, 'seed': texture seed}. A face's texture moves with it.
"""
import numpy as np
from skimage.draw import disk, polygon

import ek_face_generator

BACKGROUND = 10
SKIN = 235
FEATURE = 60


def _outline(points):
    from scipy.spatial import ConvexHull
    return points[ConvexHull(points).vertices]


def _face_points(yaw, box):
    face = ek_face_generator.generate({'rotation': [0.0, float(yaw), 0.0]})
    points = np.asarray(face['landmarks2D'], np.float64).reshape(-1, 2)
    low, high = points.min(0), points.max(0)
    left, top, right, bottom = box
    unit = (points - low) / (high - low)
    return np.column_stack([left + unit[:, 0] * (right - left), top + unit[:, 1] * (bottom - top)])


def render_frame(width, height, faces):
    rng = np.random.default_rng(5)
    image = (BACKGROUND + rng.integers(0, 8, (height, width))).astype(np.float64)
    for face in faces:
        box = face['box']
        points = _face_points(face.get('yaw', 0.0), box)
        outline = _outline(points)
        rows, cols = polygon(outline[:, 1], outline[:, 0], (height, width))
        # Texture in the face's own coordinates, so it moves with the face.
        texture = np.random.default_rng(face.get('seed', 1)).integers(-20, 20, (512, 512))
        image[rows, cols] = SKIN + texture[(rows - int(box[1])) % 512, (cols - int(box[0])) % 512]
        radius = max(1.5, (box[2] - box[0]) / 40)
        for x, y in points[::4]:
            rr, cc = disk((y, x), radius, shape=(height, width))
            image[rr, cc] = FEATURE
    grey = np.clip(image, 0, 255).astype(np.uint8)
    return np.dstack([grey, grey, grey, np.full_like(grey, 255)]).tobytes()


def render(width, height, frames):
    return b''.join(render_frame(width, height, faces) for faces in frames)
