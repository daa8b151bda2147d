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
a few of them (ek_face_point_refinement). Both networks learn from the
same drawn pictures (ek_face_crop_sets); numpy computes their fixed layers
by a shorter route (ek_face_cells).
"""
import numpy as np

import ek_face_cells as cells_
import ek_face_fitting as fitting
import ek_face_layers as layers_
import ek_face_point_refinement as refinement
import ek_face_scenes as scenes
from ek_face_crop_sets import LANDMARK_SIZE, REFINER_SIZE, crop_sets
from ek_reference_face import mirror_partner

# The landmark network pools its gradients in cells of 2 pixels: the nose
# tip and the mouth corners move by fractions of the 4-pixel cells the
# refiner's coarser look is content with.
LANDMARK_CELL = 2
# The points' correction over a hidden layer learns from each face crop,
# its mirror image and SHIFTED_COPIES copies moved by up to MAX_SHIFT
# pixels (every other one mirrored): without them it learns the crops by
# heart instead of where their points are. Batches of 256 with a weight
# decay of 1e-3 fit as closely in 10 epochs as batches of 512 in 20.
HIDDEN_UNITS = 256
TRAINING = dict(epochs=10, batch=256, decay=1e-3)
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


# The banks' squares, in pixels: a fine grid and a coarse one.
BANK_SQUARES = (8, 16)


def banks(layers, cells, energy, size, cell=4):
    """The fine grid and the coarse one of BANK_SQUARES over the cells."""
    out = []
    for pool in (square // cell for square in BANK_SQUARES):
        grid = size // cell // pool
        count = layers_.CHANNELS * grid * grid
        flat = layers.reshape(layers.pool(cells, pool, pool), [1, count, 1, 1])
        out.append((layers_.normalised(layers, flat, count, energy), count))
    return out


def _cell_batches(crops, cell):
    """(first crop, cells, energy) of RGB crops (N, size, size, 3) in
    batches of 500: the values of cells_and_energy, by numpy's shorter
    route (ek_face_cells)."""
    for start in range(0, len(crops), 500):
        cells = cells_.gradient_cells(cells_.grey(crops[start:start + 500]), cell)
        yield start, cells, cells_.energy(cells)


def features(crops, cell=4):
    """(N, features) of RGB crops (N, size, size, 3): the values of banks,
    flattened."""
    parts = []
    for _, cells, energy in _cell_batches(crops, cell):
        # Each grid from the one before: its squares are whole squares of it.
        grids, size = [], cell
        for square in BANK_SQUARES:
            grids.append(cells_.block_mean(grids[-1] if grids else cells, square // size))
            size = square
        parts.append(np.concatenate([cells_.normalised(grid, energy) for grid in grids], 1))
    return np.concatenate(parts)


def _window_features(crops, estimates):
    """The refinement's features of the landmark crops around each anchor's
    estimate (N, 2 anchors, crop pixels): a list, anchor by anchor."""
    parts = [[] for _ in refinement.ANCHORS]
    for start, cells, energy in _cell_batches(crops, LANDMARK_CELL):
        for k, part in enumerate(parts):
            near = estimates[start:start + len(cells), 2 * k:2 * k + 2]
            part.append(refinement.sampled(cells, energy, near, LANDMARK_CELL))
    return [np.concatenate(part) for part in parts]


def _mirrored(crops, points):
    """The crops mirrored left to right with their points (each point takes
    its partner's place)."""
    moved = points.reshape(len(points), -1, 2)[:, mirror_partner()].copy()
    moved[:, :, 0] = crops.shape[2] - 1 - moved[:, :, 0]
    return np.ascontiguousarray(crops[:, :, ::-1]), moved.reshape(len(points), -1)


def _padded(crops):
    """The crops with their edge pixels repeated MAX_SHIFT times outwards."""
    m = MAX_SHIFT
    return np.pad(crops, ((0, 0), (m, m), (m, m), (0, 0)), mode='edge')


def _shifted(rng, padded, points, out=None):
    """Each crop (given _padded) moved by whole pixels, up to MAX_SHIFT
    each way, its edge pixels repeated into the uncovered band (into `out`,
    if given); its points moved along."""
    m = MAX_SHIFT
    height, width = padded.shape[1] - 2 * m, padded.shape[2] - 2 * m
    moves = rng.integers(-m, m + 1, (len(padded), 2))
    if out is None:
        out = np.empty((len(padded), height, width) + padded.shape[3:], padded.dtype)
    # All the crops of one move at a time: a few dozen copies of many crops
    # instead of one copy per crop.
    code = (moves[:, 0] + m) * (2 * m + 1) + moves[:, 1] + m
    for move in np.unique(code):
        dx, dy = move // (2 * m + 1) - m, move % (2 * m + 1) - m
        same = np.flatnonzero(code == move)
        out[same] = padded[same, m - dy:m - dy + height, m - dx:m - dx + width]
    moved = points.reshape(len(points), -1, 2) + moves[:, None, :]
    return out, moved.reshape(len(points), -1)


def augmented(rng, crops, points):
    """The mirrored crops and SHIFTED_COPIES shifted copies, every other
    one of the mirrored ones, with their points."""
    sources = [(crops, points), _mirrored(crops, points)]
    # Each source is padded once for all its shifted copies, and the copies
    # are made in place in one array: they are half a gigabyte.
    padded = [(_padded(c), p) for c, p in sources]
    count = len(crops)
    out = np.empty((count * (SHIFTED_COPIES + 1),) + crops.shape[1:], crops.dtype)
    out[:count] = sources[1][0]
    moved = [sources[1][1]]
    for k in range(SHIFTED_COPIES):
        part = out[count * (k + 1):count * (k + 2)]
        moved.append(_shifted(rng, *padded[k % 2], out=part)[1])
    return out, np.concatenate(moved)


def _point_heads(seed, x, crops, points):
    """The points' ridge rows over the crop features and the correction
    over a hidden layer fitted to what the ridge leaves: 'points',
    'point_hidden' and 'point_corrections'; and the refinement's rows
    ('refinement': 'anchors', one set per anchor, and 'spread')."""
    rng = np.random.default_rng(seed)
    more_crops, more_points = augmented(rng, crops, points)
    x = np.concatenate([x, features(more_crops, LANDMARK_CELL)])
    step = refinement.SAMPLE_STEP
    # Only every step-th of the crops and their copies is looked at again.
    crops = np.concatenate([crops[::step], more_crops[(-len(crops)) % step::step]])
    points = np.concatenate([points, more_points])
    del more_crops
    linear = fitting.ridge(x, points, 30.0)
    fitted = fitting.apply(linear, x)
    correction = fitting.HiddenLayerRegression(x, points - fitted, HIDDEN_UNITS, rng)
    correction.train(**TRAINING)
    hidden, corrections = correction.rows()
    first = fitted + fitting.hidden_logits(corrections, fitting.apply(hidden, x))
    del x, correction
    points, first = points[::step], first[::step]
    anchors = refinement.anchor_rows()
    starts = (first[:, anchors] + refinement.start_noise(rng, len(first))).astype(np.float32)
    windows = _window_features(crops, starts)
    offsets = [points[:, anchors[2 * k:2 * k + 2]] - starts[:, 2 * k:2 * k + 2]
               for k in range(len(windows))]
    # The anchors' fits share the generator one after another; each starts
    # from the state the ones before leave, worked out ahead, so that the
    # worker processes fit them side by side.
    generators = refinement.fit_generators(rng, windows)
    rows = scenes.parallel(_fit_anchor, [(window, offset, generator, anchor) for
                                         window, offset, generator, anchor in
                                         zip(windows, offsets, generators, refinement.ANCHORS)])
    moves = [starts[:, 2 * k:2 * k + 2] + refinement.correct(rows[k], window) -
             first[:, anchors[2 * k:2 * k + 2]] for k, window in enumerate(windows)]
    spread = refinement.spread(np.concatenate(moves, 1), points - first)
    return {'points': linear, 'point_hidden': hidden, 'point_corrections': corrections,
            'refinement': {'anchors': rows, 'spread': spread}}


def _fit_anchor(arguments):
    return refinement.fit(*arguments)


def _side_heads(arguments):
    """The heads fitted beside the points' (they need nothing of them):
    extra points (268), angles (3: roll, yaw, pitch in radians) and the face
    logit (1) over the landmark features; or the box refiner's heads over
    its windows."""
    kind, *sets = arguments
    if kind == 'landmark':
        x, extra, poses, faces = sets
        face = faces.astype(bool)
        rows = fitting.ridges(x[face], [(extra[face], 30.0),
                                        (np.radians(poses[face][:, ::-1]), 30.0)])
        return dict(zip(('extra', 'angles'), rows),
                    face=fitting.logistic(x, faces.astype(float), 10.0))
    windows, deltas, points, faces = sets
    x = features(windows)
    face = faces.astype(bool)
    rows = fitting.ridges(x[face], [(deltas[face], 300.0), (points[face], 30.0)])
    return dict(zip(('deltas', 'points'), rows),
                face=fitting.logistic(x, faces.astype(float), 100.0))


def train(seed, count=5000, log=print):
    """The landmark network's heads and the box refiner's, fitted on the
    crops and windows of `count` drawn pictures (ek_face_crop_sets). The
    landmark heads are the points (212, crop pixels) as ridge rows plus the
    hidden layer's rows and its output rows, and those of _side_heads."""
    (crops, points, extra, poses, faces), refiner_set = crop_sets(seed, count)
    x = features(crops, LANDMARK_CELL)
    # The drawing workers are idle by now: they fit the side heads while
    # this process fits the points, the longest chain of fits. Forked from
    # this process, they compute on its one BLAS thread, alike.
    side = scenes.later(_side_heads, [('landmark', x, extra, poses, faces),
                                      ('refiner',) + tuple(refiner_set)])
    face = faces.astype(bool)
    landmarks = _point_heads(seed, x[face], crops[face], points[face])
    landmark_side, refiner = side.get()
    landmarks.update(landmark_side)
    log('landmarks and refiner: fitted on %d crops and windows' % count)
    return landmarks, refiner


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
