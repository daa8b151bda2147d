"""The networks that look at one face crop: the landmark network (106
points, and with the "240" scheme the extra-points network of 134), its
pose and confidence heads, and the box refiner.

Fixed layers: grey, rectified gradient and blob energy at full resolution,
max-pooled into cells (2 pixels for the landmark network, 4 for the
refiner) and averaged into a fine and a coarse grid, each flattened into
one vector and divided by the crop's mean gradient energy. Heads: ridge
regressions (points, angles, box corrections) and logistic regressions
(face or not) as 1x1 convolutions over the vectors. The landmark network's
points add to their ridge regression a correction over a hidden layer of
rectified units, fitted on the crops, their mirror images and shifted
copies, and all of them a second correction from the cells sampled around
a few of them (ek_face_point_refinement).
"""
import math

import numpy as np

import ek_face_fitting as fitting
import ek_face_layers as layers_
import ek_face_point_refinement as refinement
import ek_face_scenes as scenes
from ek_reference_face import mirror_partner

LANDMARK_SIZE = 64
REFINER_SIZE = 48
REFINER_MARGIN = 0.075
# The refiner learns on boxes further off than the held-out ones (12 %), so
# that it still knows a face whose tracked box lags behind it.
TRAINING_JITTER = (0.2, 0.15)
# Crops are drawn at a size of their own between these and scaled to the
# network's size by plain bilinear interpolation, as the tracker scales
# what it cuts from frames.
SOURCE_SIZES = (36, 200)
# The landmark network pools its gradients in cells of 2 pixels: the nose
# tip and the mouth corners move by fractions of the 4-pixel cells the
# refiner's coarser look is content with.
LANDMARK_CELL = 2
# The points' correction over a hidden layer learns from each face crop,
# its mirror image and SHIFTED_COPIES copies moved by up to MAX_SHIFT
# pixels (every other one mirrored): without them it learns the crops by
# heart instead of where their points are.
HIDDEN_UNITS = 256
EPOCHS = 20
SHIFTED_COPIES = 8
MAX_SHIFT = 3
# The engine reads a 212-value landmark output reordered: its point k is
# network point ORDER[k].
ORDER = list(range(38)) + [42, 43, 44, 45, 46, 51, 52, 53, 54, 58, 59, 60, 61, 62, 66, 67, 69,
                           70, 71, 73, 75, 76, 78, 79, 80, 82, 41, 40, 39, 38, 50, 49, 48, 47,
                           68, 72, 74, 77, 81, 83, 55, 65, 56, 64, 57, 63] + list(range(84, 106))


def cells_and_energy(layers, x, channels, mean, scale, size, cell=4):
    """The gradient energy max-pooled into cells of `cell` pixels, and its
    mean over the crop (1 x 1)."""
    grey = layers_.input_grey(layers, x, channels, mean, scale)
    cells = layers.max_pool(layers_.gradient_energy(layers, grey), cell, cell)
    return cells, layers.pool(layers_.energy_sum(layers, cells), size // cell, size // cell)


def banks(layers, cells, energy, size, cell=4):
    """The fine grid of size / 8 and the coarse one of size / 16 squares
    over the cells."""
    out = []
    for pool in (8 // cell, 16 // cell):
        grid = size // cell // pool
        count = layers_.CHANNELS * grid * grid
        flat = layers.reshape(layers.pool(cells, pool, pool), [1, count, 1, 1])
        out.append((layers_.normalised(layers, flat, count, energy), count))
    return out


def _cell_batches(crops, size, cell):
    """(first crop, cells, energy) of RGB crops (N, size, size, 3) in
    batches of 500."""
    numpy = layers_.NumpyLayers()
    for start in range(0, len(crops), 500):
        x = crops[start:start + 500].astype(np.float32).transpose(0, 3, 1, 2)
        yield (start,) + cells_and_energy(numpy, np.ascontiguousarray((x - 127.5) / 128.0), 3,
                                          127.5, 1 / 128.0, size, cell)


def features(crops, size, cell=4):
    """(N, features) of RGB crops (N, size, size, 3)."""
    parts = []
    for _, cells, energy in _cell_batches(crops, size, cell):
        found = banks(layers_.NumpyLayers(), cells, energy, size, cell)
        parts.append(np.concatenate([f.reshape(len(cells), -1) for f, _ in found], 1))
    return np.concatenate(parts)


def _window_features(crops, estimates):
    """The refinement's features of the landmark crops around each anchor's
    estimate (N, 2 anchors, crop pixels): a list, anchor by anchor."""
    parts = [[] for _ in refinement.ANCHORS]
    for start, cells, energy in _cell_batches(crops, LANDMARK_SIZE, LANDMARK_CELL):
        for k, part in enumerate(parts):
            near = estimates[start:start + len(cells), 2 * k:2 * k + 2]
            part.append(refinement.sampled(cells, energy, near, LANDMARK_CELL))
    return [np.concatenate(part) for part in parts]


def _landmark_part(arguments):
    seed, count = arguments
    rng = np.random.default_rng(seed)
    crops, points, extra, poses, faces = [], [], [], [], []
    for _ in range(count):
        is_face = rng.uniform() < 0.85
        if is_face:
            crop, face = _scaled_face(rng, LANDMARK_SIZE,
                                      lambda size: (size * (0.5 + rng.uniform(-0.08, 0.08, 2)),
                                                    size * rng.uniform(0.55, 0.8)))
            crops.append(crop)
            points.append(face.landmarks.ravel())
            extra.append(face.extra.ravel())
            poses.append(face.pose)
        else:
            crops.append(_negative_crop(rng, LANDMARK_SIZE))
            points.append(np.zeros(212))
            extra.append(np.zeros(268))
            poses.append(np.zeros(3))
        faces.append(is_face)
    return crops, points, extra, poses, faces


def _source_size(rng):
    return int(round(math.exp(rng.uniform(*np.log(SOURCE_SIZES)))))


def _scaled(picture, size):
    if picture.shape[0] == size:
        return picture
    scaled = scenes.resize(picture, (size, size), 'reflect')
    return np.clip(np.rint(scaled), 0, 255).astype(np.uint8)


def _scaled_face(rng, size, placement):
    """A face drawn at a random source size, placed by placement(source
    size) -> (centre, side), then scaled to `size`; the face's points are
    mapped along (pixel centres kept)."""
    source = _source_size(rng)
    centre, side = placement(source)
    canvas = scenes.background(rng, source, source)
    face = scenes.place_face(rng, centre, side)
    scenes.draw_face(canvas, face, rng)
    factor = size / source
    face.landmarks = (face.landmarks + 0.5) * factor - 0.5
    face.extra = (face.extra + 0.5) * factor - 0.5
    return _scaled(scenes.finish(canvas, rng), size), face


def _negative_crop(rng, size):
    """A crop without a face, or with a face too far off to count."""
    source = _source_size(rng)
    canvas = scenes.background(rng, source, source)
    if rng.uniform() < 0.4:
        corner = rng.choice([-1, 1], 2) * source * rng.uniform(0.55, 0.8)
        face = scenes.place_face(rng, source * 0.5 + corner, source * rng.uniform(0.5, 1.0),
                                 with_extra=False)
        scenes.draw_face(canvas, face, rng)
    return _scaled(scenes.finish(canvas, rng), size)


def _parallel(function, seed, count, chunk=200):
    parts = [(seed * 1000 + k, min(chunk, count - start))
             for k, start in enumerate(range(0, count, chunk))]
    done = scenes.parallel(function, parts)
    return [np.array([item for part in done for item in part[column]])
            for column in range(len(done[0]))]


def landmark_set(seed, count):
    """Crops (N, 64, 64, 3), 106 points (N, 212) and 134 extra points
    (N, 268) in crop pixels, poses (N, 3: pitch, yaw, roll in degrees) and
    whether each crop holds a face."""
    return _parallel(_landmark_part, seed, count)


def _mirrored(crops, points):
    """The crops mirrored left to right with their points (each point takes
    its partner's place)."""
    moved = points.reshape(len(points), -1, 2)[:, mirror_partner()].copy()
    moved[:, :, 0] = crops.shape[2] - 1 - moved[:, :, 0]
    return np.ascontiguousarray(crops[:, :, ::-1]), moved.reshape(len(points), -1)


def _shifted(rng, crops, points):
    """Each crop moved by whole pixels, up to MAX_SHIFT each way, its edge
    pixels repeated into the uncovered band; its points moved along."""
    size, m = crops.shape[1], MAX_SHIFT
    padded = np.pad(crops, ((0, 0), (m, m), (m, m), (0, 0)), mode='edge')
    moves = rng.integers(-m, m + 1, (len(crops), 2))
    out = np.empty_like(crops)
    for n, (dx, dy) in enumerate(moves):
        out[n] = padded[n, m - dy:m - dy + size, m - dx:m - dx + size]
    moved = points.reshape(len(points), -1, 2) + moves[:, None, :]
    return out, moved.reshape(len(points), -1)


def augmented(rng, crops, points):
    """The mirrored crops and SHIFTED_COPIES shifted copies, every other
    one of the mirrored ones, with their points."""
    sources = [(crops, points), _mirrored(crops, points)]
    copies = [sources[1]] + [_shifted(rng, *sources[k % 2]) for k in range(SHIFTED_COPIES)]
    return np.concatenate([c for c, _ in copies]), np.concatenate([p for _, p in copies])


def _point_heads(seed, x, crops, points):
    """The points' ridge rows over the crop features and the correction
    over a hidden layer fitted to what the ridge leaves: 'points',
    'point_hidden' and 'point_corrections'; and the refinement's rows
    ('refinement': 'anchors', one set per anchor, and 'spread')."""
    rng = np.random.default_rng(seed)
    more_crops, more_points = augmented(rng, crops, points)
    x = np.concatenate([x, features(more_crops, LANDMARK_SIZE, LANDMARK_CELL)])
    crops = np.concatenate([crops, more_crops])
    points = np.concatenate([points, more_points])
    del more_crops
    linear = fitting.ridge(x, points, 30.0)
    correction = fitting.HiddenLayerRegression(x, points - fitting.apply(linear, x),
                                               HIDDEN_UNITS, rng)
    correction.train(EPOCHS)
    hidden, corrections = correction.rows()
    first = fitting.apply(linear, x) + fitting.hidden_logits(corrections,
                                                             fitting.apply(hidden, x))
    del x, correction
    step = refinement.SAMPLE_STEP
    crops, points, first = crops[::step], points[::step], first[::step]
    anchors = refinement.anchor_rows()
    starts = (first[:, anchors] + refinement.start_noise(rng, len(first))).astype(np.float32)
    rows, moves = [], []
    for k, window in enumerate(_window_features(crops, starts)):
        near, start = anchors[2 * k:2 * k + 2], starts[:, 2 * k:2 * k + 2]
        rows.append(refinement.fit(window, points[:, near] - start, rng))
        moves.append(start + refinement.correct(rows[-1], window) - first[:, near])
    spread = refinement.spread(np.concatenate(moves, 1), points - first)
    return {'points': linear, 'point_hidden': hidden, 'point_corrections': corrections,
            'refinement': {'anchors': rows, 'spread': spread}}


def train_landmarks(seed, count=5000, log=print):
    """Rows of the heads over the crop features: points (212, crop pixels)
    as ridge rows plus the hidden layer's rows and its output rows, extra
    points (268), angles (3: roll, yaw, pitch in radians) and the face
    logit (1)."""
    crops, points, extra, poses, faces = landmark_set(seed, count)
    x = features(crops, LANDMARK_SIZE, LANDMARK_CELL)
    face = faces.astype(bool)
    heads = _point_heads(seed, x[face], crops[face], points[face])
    heads.update({
        'extra': fitting.ridge(x[face], extra[face], 30.0),
        'angles': fitting.ridge(x[face], np.radians(poses[face][:, ::-1]), 30.0),
        'face': fitting.logistic(x, faces.astype(float), 10.0),
    })
    log('landmarks: fitted on %d crops' % count)
    return heads


def _round(value):
    """C++'s std::round: halves away from zero."""
    return int(math.copysign(math.floor(abs(value) + 0.5), value))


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
    return _scaled(square, size), (crop[0] + sx, crop[1] + sy, side)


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


def _refiner_part(arguments):
    seed, count = arguments
    rng = np.random.default_rng(seed)
    crops, deltas, points, faces = [], [], [], []
    for _ in range(count):
        if rng.uniform() < 0.8:
            # A face on a canvas not much larger than the window around it,
            # so that windows also reach past the picture's edges.
            side = _source_size(rng)
            extent = int(side * 1.6) + 2
            canvas = scenes.background(rng, extent, extent)
            face = scenes.place_face(rng, extent * 0.5 + rng.uniform(-0.3, 0.3, 2) * side, side,
                                     with_extra=False)
            scenes.draw_face(canvas, face, rng)
            picture = scenes.finish(canvas, rng)
            window, square = engine_window(picture, jittered(rng, face.box, *TRAINING_JITTER))
            crops.append(window)
            deltas.append(box_deltas(square, face.box))
            points.append(((face.landmarks - square[:2]) / square[2]).ravel())
            faces.append(True)
        else:
            crops.append(_negative_crop(rng, REFINER_SIZE))
            deltas.append(np.zeros(4))
            points.append(np.zeros(212))
            faces.append(False)
    return crops, deltas, points, faces


def refiner_set(seed, count):
    """Windows (N, 48, 48, 3) cut the engine's way around jittered boxes,
    box corrections (N, 4: the engine's deltas of the true box against the
    window's square), points (N, 212, unit coordinates of the square) and
    whether each window holds the face."""
    return _parallel(_refiner_part, seed, count)


def train_refiner(seed, count=3000, log=print):
    crops, deltas, points, faces = refiner_set(seed, count)
    x = features(crops, REFINER_SIZE)
    face = faces.astype(bool)
    heads = {'deltas': fitting.ridge(x[face], deltas[face], 300.0),
             'points': fitting.ridge(x[face], points[face], 30.0),
             'face': fitting.logistic(x, faces.astype(float), 100.0)}
    log('refiner: fitted on %d windows' % count)
    return heads


def _network_order(rows):
    """Point rows (212) in the network's order: network point ORDER[k] is
    our point k."""
    out = np.zeros_like(rows)
    for k, network_point in enumerate(ORDER):
        out[2 * network_point:2 * network_point + 2] = rows[2 * k:2 * k + 2]
    return out


def _pair(face_row):
    """Two logits whose softmax is (not face, face)."""
    return np.concatenate([-0.5 * face_row, 0.5 * face_row])


def _centred(rows, size, offset=True):
    """Rows of crop pixels p as rows of the engine's centred values
    2 p / (size - 1) - 1; without the offset for rows of corrections,
    which are added to centred values."""
    out = rows * (2.0 / (size - 1))
    if offset:
        out[:, -1] -= 1.0
    return out


def _points_head(layers, found, cells, energy, heads, convert, output):
    """The points as the ridge head plus the correction over the hidden
    layer, then moved by the refinement over the cells; each row block in
    the output's units by convert(rows, offset)."""
    linear = layers_.head(layers, found, convert(heads['points'], True).astype(np.float32))
    hidden = layers.relu(layers_.head(layers, found, heads['point_hidden']))
    rows = convert(heads['point_corrections'], False).astype(np.float32)
    points = layers.add(linear, layers_.rows_over(layers, hidden, rows))
    # The anchors' first estimates again, in crop pixels, for their windows.
    anchors = refinement.anchor_rows()
    estimates = layers.add(layers_.head(layers, found, heads['points'][anchors]),
                           layers_.rows_over(layers, hidden, heads['point_corrections'][anchors]))
    moves = refinement.network_moves(layers, cells, energy, estimates, heads['refinement'],
                                     lambda rows: convert(rows, False), LANDMARK_CELL,
                                     layers_.CHANNELS, LANDMARK_SIZE // LANDMARK_CELL)
    return layers.add(points, moves, output=output)


def landmark_network(heads, kind, channels):
    """kind: 'unit' (106 points in unit coordinates, output
    "landmark_1/output", normalised 127.5 and 1/128), 'pose' (centred
    "landmarks", "angles", "scores", normalised 127.5 and 1/127.5) or
    'extra' (centred "extra_landmarks", normalised 127.5 and 1/127.5)."""
    scale = 1.0 / 128.0 if kind == 'unit' else 1.0 / 127.5
    layers = layers_.OnnxLayers('input_image', channels, LANDMARK_SIZE, LANDMARK_SIZE)
    cells, energy = cells_and_energy(layers, 'input_image', channels, 127.5, scale, LANDMARK_SIZE,
                                     LANDMARK_CELL)
    found = banks(layers, cells, energy, LANDMARK_SIZE, LANDMARK_CELL)
    if kind == 'unit':
        _points_head(layers, found, cells, energy, heads,
                     lambda rows, offset: _network_order(rows / LANDMARK_SIZE), 'landmark_1/output')
        outputs = [('landmark_1/output', None)]
    elif kind == 'pose':
        _points_head(layers, found, cells, energy, heads,
                     lambda rows, offset: _network_order(_centred(rows, LANDMARK_SIZE, offset)),
                     'landmarks')
        outputs = [('landmarks', None), ('angles', heads['angles']),
                   ('scores', _pair(heads['face']))]
    else:
        outputs = [('extra_landmarks', _centred(heads['extra'], LANDMARK_SIZE))]
    for name, rows in outputs:
        if rows is not None:
            layers_.head(layers, found, rows.astype(np.float32), output=name)
        layers.output(name)
    return layers.model()


def refiner_network(heads, channels, with_points=False):
    """Input "input_data" normalised 127.5 and 1/128; outputs "y_bbox_pred"
    (four corrections), "y_cls_prob" (background, face, and a third class
    that stays 0) and, with_points, "y_landmark_pred"."""
    layers = layers_.OnnxLayers('input_data', channels, REFINER_SIZE, REFINER_SIZE)
    found = banks(layers, *cells_and_energy(layers, 'input_data', channels, 127.5, 1.0 / 128.0,
                                            REFINER_SIZE), REFINER_SIZE)
    layers_.head(layers, found, heads['deltas'].astype(np.float32), output='y_bbox_pred')
    never = np.zeros_like(heads['face'])
    never[:, -1] = -30.0
    logits = layers_.head(layers, found, np.concatenate([_pair(heads['face']), never]))
    layers.softmax(logits, 1, output='y_cls_prob')
    outputs = ['y_bbox_pred', 'y_cls_prob']
    if with_points:
        layers_.head(layers, found, heads['points'].astype(np.float32), output='y_landmark_pred')
        outputs.append('y_landmark_pred')
    for name in outputs:
        layers.output(name)
    return layers.model()
