"""The drawn face crops the crop networks learn from and are checked on:
one picture per sample, a face or none, drawn at a random source size; the
landmark network's crop is the whole picture scaled to its size, the box
refiner's window is cut from the same picture the engine's way around a
jittered box. Drawing costs far more than cutting, so both networks share
the pictures.
"""
import math

import numpy as np

import ek_face_scenes as scenes

LANDMARK_SIZE = 64
REFINER_SIZE = 48
REFINER_MARGIN = 0.075
FACE_SHARE = 0.85
# The refiner learns on boxes further off than the held-out ones (12 %), so
# that it still knows a face whose tracked box lags behind it.
TRAINING_JITTER = (0.2, 0.15)
# Pictures are drawn at a size of their own between these and scaled to the
# network's size by plain bilinear interpolation, as the tracker scales
# what it cuts from frames.
SOURCE_SIZES = (36, 200)


def _round(value):
    """C++'s std::round: halves away from zero."""
    return int(math.copysign(math.floor(abs(value) + 0.5), value))


def scaled(picture, size):
    if picture.shape[0] == size:
        return picture
    resized = scenes.resize(picture, (size, size), 'reflect')
    return np.clip(np.rint(resized), 0, 255).astype(np.uint8)


def engine_window(picture, box, margin=REFINER_MARGIN, size=REFINER_SIZE):
    """The refiner's input for a tracked box (left, top, right, bottom) as
    the engine cuts it: the box grown by the margin on each side, centred
    on a square one pixel longer than its longer side, zeros outside the
    picture and the grown box, scaled to `size`. Returns the window and the
    square (left, top, side) in picture pixels."""
    x0, y0, x1, y1 = box
    crop = (x0 - margin * (x1 - x0 + 1), y0 - margin * (y1 - y0 + 1),
            x1 + margin * (x1 - x0 + 1), y1 + margin * (y1 - y0 + 1))
    left, top = _round(crop[0]), _round(crop[1])
    width, height = _round(crop[2] - crop[0]) + 1, _round(crop[3] - crop[1]) + 1
    side = max(width, height) + 1
    sx, sy = _round((width + 1) * 0.5 - side * 0.5), _round((height + 1) * 0.5 - side * 0.5)
    square = np.zeros((side, side, picture.shape[2]), np.uint8)
    # The part of the square inside both the grown box and the picture.
    cols = np.arange(max(sx, 0), min(sx + side, width))
    rows = np.arange(max(sy, 0), min(sy + side, height))
    cols = cols[(left + cols >= 0) & (left + cols < picture.shape[1])]
    rows = rows[(top + rows >= 0) & (top + rows < picture.shape[0])]
    if len(cols) and len(rows):
        square[rows[0] - sy:rows[-1] - sy + 1, cols[0] - sx:cols[-1] - sx + 1] = \
            picture[top + rows[0]:top + rows[-1] + 1, left + cols[0]:left + cols[-1] + 1]
    return scaled(square, size), (crop[0] + sx, crop[1] + sy, side)


def box_deltas(square, box):
    """The engine's corrections of a square (left, top, side) that give `box`."""
    left, top, side = square
    return np.array([box[0] - left, box[1] - top, box[2] - (left + side - 1),
                     box[3] - (top + side - 1)]) / side


def jittered(rng, box, shift=0.12, scale=0.12):
    """A tracked box off the true one: each axis shifted by up to `shift`
    of the side and scaled by up to `scale`."""
    side = box[2:] - box[:2]
    centre = (box[:2] + box[2:]) * 0.5 + rng.uniform(-shift, shift, 2) * side
    grown = side * rng.uniform(1 - scale, 1 + scale, 2)
    return np.r_[centre - grown * 0.5, centre + grown * 0.5]


def _source_size(rng):
    return int(round(math.exp(rng.uniform(*np.log(SOURCE_SIZES)))))


def _face_picture(rng):
    """A face drawn at a random source size, its box's centre within 8 % of
    the picture's and its side 55 % to 80 % of it: (picture, face)."""
    source = _source_size(rng)
    centre = source * (0.5 + rng.uniform(-0.08, 0.08, 2))
    side = source * rng.uniform(0.55, 0.8)
    canvas = scenes.background(rng, source, source)
    face = scenes.place_face(rng, centre, side)
    scenes.draw_face(canvas, face, rng)
    return scenes.finish(canvas, rng), face


def _negative_picture(rng):
    """A picture without a face, or with a face too far off to count."""
    source = _source_size(rng)
    canvas = scenes.background(rng, source, source)
    if rng.uniform() < 0.4:
        corner = rng.choice([-1, 1], 2) * source * rng.uniform(0.55, 0.8)
        face = scenes.place_face(rng, source * 0.5 + corner, source * rng.uniform(0.5, 1.0),
                                 with_extra=False)
        scenes.draw_face(canvas, face, rng)
    return scenes.finish(canvas, rng)


def _in_crop(points, source):
    """Picture pixels as landmark crop pixels (pixel centres kept)."""
    return ((points + 0.5) * (LANDMARK_SIZE / source) - 0.5).ravel()


def _part(arguments):
    seed, count = arguments
    rng = np.random.default_rng(seed)
    # The refiner's boxes come from a generator of their own, so that the
    # landmark set does not depend on the refiner's jitter.
    jitter = np.random.default_rng([seed, 1])
    samples = []
    for _ in range(count):
        is_face = rng.uniform() < FACE_SHARE
        if is_face:
            picture, face = _face_picture(rng)
            window, square = engine_window(picture, jittered(jitter, face.box, *TRAINING_JITTER))
            source = len(picture)
            sample = (_in_crop(face.landmarks, source), _in_crop(face.extra, source), face.pose,
                      window, box_deltas(square, face.box),
                      ((face.landmarks - square[:2]) / square[2]).ravel())
        else:
            picture = _negative_picture(rng)
            sample = (np.zeros(212), np.zeros(268), np.zeros(3), scaled(picture, REFINER_SIZE),
                      np.zeros(4), np.zeros(212))
        samples.append((scaled(picture, LANDMARK_SIZE),) + sample + (is_face,))
    return samples


def crop_sets(seed, count, chunk=200):
    """See crop_sets_later."""
    return crop_sets_later(seed, count, chunk)()


def crop_sets_later(seed, count, chunk=200):
    """Starts drawing `count` pictures in the worker processes; the function
    returned waits for them and returns them as the landmark set: crops (N,
    64, 64, 3), 106 points (N, 212) and 134 extra points (N, 268) in crop
    pixels, poses (N, 3: pitch, yaw, roll in degrees) and whether each crop
    holds a face; and as the refiner set: windows (N, 48, 48, 3) cut the
    engine's way around jittered boxes, box corrections (N, 4: the engine's
    deltas of the true box against the window's square), points (N, 212,
    unit coordinates of the square) and the same face flags."""
    parts = [(seed * 1000 + k, min(chunk, count - start))
             for k, start in enumerate(range(0, count, chunk))]
    job = scenes.later(_part, parts)

    def drawn():
        samples = [sample for part in job.get() for sample in part]
        crops, points, extra, poses, windows, deltas, window_points, faces = map(
            np.array, zip(*samples))
        return (crops, points, extra, poses, faces), (windows, deltas, window_points, faces)
    return drawn
