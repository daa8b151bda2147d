"""A still picture of faces drawn as the face networks' training scenes draw
them (ek_face_scenes: photograph or texture background, shaded skin, hair,
eyes, nose and lips, camera blur and noise), with where each nose tip is.

    write(path, width, height, faces, seed) -> [(box, nose tip)] per face

faces is a list of {'centre': [x, y], 'side': pixels, 'pose': [pitch, yaw,
roll] degrees}; path gets the picture's RGBA bytes; a box is (left, top,
right, bottom) and a nose tip (x, y), in pixels. The nose tip is point 46 of
the 106 landmarks, the point the AR scene anchors its models on.
"""
import numpy as np

import ek_face_scenes as scenes

NOSE_TIP = 46


def write(path, width, height, faces, seed):
    rng = np.random.default_rng(seed)
    canvas = scenes.background(rng, height, width)
    truth = []
    for face in faces:
        placed = scenes.place_face(rng, face['centre'], face['side'], face['pose'],
                                   with_extra=False)
        scenes.draw_face(canvas, placed, rng)
        truth.append((tuple(placed.box), tuple(placed.landmarks[NOSE_TIP])))
    picture = scenes.finish(canvas, rng)
    alpha = np.full((height, width, 1), 255, np.uint8)
    with open(path, 'wb') as out:
        out.write(np.concatenate([picture, alpha], 2).tobytes())
    return truth
