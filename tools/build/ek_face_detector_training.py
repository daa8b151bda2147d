"""The face detector: a single-shot detector over one 32 x 32 grid of a
256 x 256 input with seven square prior sizes per cell.

Fixed layers: grey, then rectified gradient energy at half resolution,
max-pooled into cells of 4 and 8 pixels and the 8-pixel cells averaged
into cells of 24, 40 and 56 pixels; each cell size is unfolded into a
window of 5 x 5 cells (6 x 6 of the 4-pixel cells) around every grid cell
(five banks). Heads, as 1x1 convolutions over the banks: a hidden layer of
rectified units shared by the prior sizes with one face logit per prior
size over it, trained by gradient descent with hard negatives mined in
rounds on the banks' leading principal components; and per prior size
ridge box regressions. The outputs hold, prior after prior (cell
row, cell column, size), the four box values and the score pair
(background, face).
"""
import math

import numpy as np

import ek_face_cells as cells_
import ek_face_fitting as fitting
import ek_face_layers as layers_
import ek_face_scenes as scenes

SIZE = 256
GRID = 32
STRIDE = SIZE // GRID
PRIOR_SIZES = tuple(28.0 * math.sqrt(2.0) ** k for k in range(7))
PRIOR_COUNT = GRID * GRID * len(PRIOR_SIZES)
# The banks each prior size's box regression reads: those whose window the
# face fills best (bank 4 is the fine bank).
PRIOR_BANKS = ((0, 4), (0, 1, 4), (1,), (1, 2), (2,), (2, 3), (3,))
POSITIVE_IOU, NEGATIVE_IOU = 0.6, 0.3
COLOUR_MEAN, GREY_MEAN, SCALE = 127.0, 127.5, 1.0 / 128.0
# The scores are shifted so that at the video-mode threshold the calibration
# pictures see at most this many false faces each, with the best recall left.
# The smaller a prior size, the higher its logits are shifted beside that
# (SIZE_TILT per size step): the smallest faces score lowest, and at one
# shift for all sizes they are missed while the larger ones are found with
# room to spare. Tilted, the detector finds two to three faces in a hundred
# more at the same false faces per picture.
VIDEO_THRESHOLD, CALIBRATION_FALSE_FACES = 0.7, 0.06
SIZE_TILT = 0.5
HIDDEN_UNITS = 64
# The hidden layer reads the standardised banks' HIDDEN_INPUTS leading
# principal components, not all 1904 features: the gradient steps over the
# hundreds of thousands of samples then take a quarter of the time, and the
# held-out recall at the same false faces stays within two or three faces
# in a hundred.
HIDDEN_INPUTS = 512
EPOCHS = 6


# Banks: cell size in grid cells (an odd average-pooling kernel over the
# 8-pixel cells) and the spacing of the 5 x 5 window's cells.
BANKS = ((1, 1), (3, 2), (5, 4), (7, 6))
WINDOW = 5
# The fine bank: a FINE_WINDOW x FINE_WINDOW window of 4-pixel cells around
# every grid cell (every other 4-pixel cell), divided by the first bank's
# window energy. In 8-pixel cells the smallest faces' eyes, nose and mouth
# run together: with it the detector finds a tenth more of the faces under
# 40 pixels.
FINE_WINDOW = 6


def _bank_sizes():
    """The features of each bank."""
    sizes = [layers_.CHANNELS * WINDOW * WINDOW] * len(BANKS)
    return sizes + [layers_.CHANNELS * FINE_WINDOW * FINE_WINDOW]


def _bank_geometry():
    """Per bank (window, stride, dilation) of its cells' unfolding."""
    return [(WINDOW, 1, spacing) for _, spacing in BANKS] + [(FINE_WINDOW, 2, 1)]


def banks(layers, x, channels, mean):
    grey = layers_.input_grey(layers, x, channels, mean, SCALE)
    energy = layers_.gradient_energy(layers, layers.pool(grey, 2, 2))
    f8 = layers.max_pool(energy, 4, 4)
    e8 = layers_.energy_sum(layers, f8)
    size = layers_.CHANNELS * WINDOW * WINDOW
    out = []
    first_energy = None
    for cell, spacing in BANKS:
        cells = f8 if cell == 1 else layers.pool(f8, cell, 1, pads=cell // 2)
        span = (WINDOW - 1) * spacing + cell
        energy_of_window = layers.pool(e8, span, 1, pads=span // 2)
        if first_energy is None:
            first_energy = energy_of_window
        bank = layers.unfold(cells, layers_.CHANNELS, WINDOW, pads=(WINDOW // 2) * spacing,
                             dilation=spacing)
        out.append((layers_.normalised(layers, bank, size, energy_of_window), size))
    f4 = layers.max_pool(energy, 2, 2)
    fine = layers_.CHANNELS * FINE_WINDOW * FINE_WINDOW
    bank = layers.unfold(f4, layers_.CHANNELS, FINE_WINDOW, stride=2, pads=FINE_WINDOW // 2 - 1)
    out.append((layers_.normalised(layers, bank, fine, first_energy), fine))
    return out


def _prior_list():
    rows = []
    for y in range(GRID):
        for x in range(GRID):
            for side in PRIOR_SIZES:
                rows.append(((x + 0.5) * STRIDE / SIZE, (y + 0.5) * STRIDE / SIZE,
                             side / SIZE, side / SIZE))
    return np.array(rows, np.float32)


# Worked out once: every batch of samples matches its faces against them.
_PRIORS = _prior_list()


def priors():
    """Centre x, centre y, width, height of every prior, in input units."""
    return _PRIORS.copy()


# The gradient channels of a picture mirrored left to right, as channels of
# the picture itself mirrored: the horizontal gradient changes sign and the
# two diagonals change places; the vertical gradient, the blobs and the grey
# levels stay.
MIRRORED_CHANNELS = np.array([1, 0, 2, 3, 6, 7, 4, 5, 8, 9, 10, 11, 12, 13])


def _box_mean(x, kernel):
    """The layers' average pooling of x (N, C, H, W) by an odd kernel at
    stride 1, padded by half of it, border windows counting real cells
    only: separable running sums instead of a reduction over the windows,
    which numpy does slowly."""
    pad = kernel // 2
    out = x.astype(np.float64)
    for axis in (2, 3):
        length = out.shape[axis]
        shape = [(0, 0)] * 4
        shape[axis] = (pad + 1, pad)
        sums = np.cumsum(np.pad(out, shape), axis=axis)
        out = np.take(sums, np.arange(kernel, kernel + length), axis) - \
            np.take(sums, np.arange(length), axis)
        inside = np.minimum(np.arange(length) + pad, length - 1) - \
            np.maximum(np.arange(length) - pad, 0) + 1
        out /= inside.reshape((-1, 1) if axis == 2 else (1, -1))
    return out.astype(np.float32)


def _gradient_cells(pictures):
    """The gradient energy at half resolution max-pooled into the 4-pixel
    and the 8-pixel cells (N, CHANNELS, 2 G, 2 G) and (N, CHANNELS, G, G)
    of RGB pictures (N, SIZE, SIZE, 3), by the crop networks' shorter route
    (ek_face_cells): the values of the layers `banks` records, but for
    rounding."""
    grey = cells_.block_mean(cells_.grey(pictures)[:, None], 2)[:, 0]
    f4 = cells_.gradient_cells(grey, STRIDE // 4)
    n, channels, rows, cols = f4.shape
    return f4, f4.reshape(n, channels, rows // 2, 2, cols // 2, 2).max((3, 5))


def mirrored_cells(cells):
    """The cells of the pictures mirrored left to right, from theirs."""
    return tuple(np.ascontiguousarray(f[:, MIRRORED_CHANNELS, :, ::-1]) for f in cells)


def cell_maps(pictures=None, cells=None):
    """Per bank, of RGB pictures (N, SIZE, SIZE, 3) or of their cells (as
    _gradient_cells gives them): the cells (N, CHANNELS, ., .), zero-padded
    for the window, and the window energy plus floor (N, G, G)."""
    f4, f8 = _gradient_cells(pictures) if cells is None else cells
    e8 = f8[:, :layers_.GRADIENT_CHANNELS].sum(1, keepdims=True, dtype=np.float32)
    maps = []
    for cell, spacing in BANKS:
        pooled = f8 if cell == 1 else _box_mean(f8, cell)
        span = (WINDOW - 1) * spacing + cell
        energy = _box_mean(e8, span)[:, 0] + np.float32(layers_.ENERGY_FLOOR)
        pad = (WINDOW // 2) * spacing
        maps.append((np.pad(pooled, ((0, 0), (0, 0), (pad, pad), (pad, pad))), energy))
    pad = FINE_WINDOW // 2 - 1
    maps.append((np.pad(f4, ((0, 0), (0, 0), (pad, pad), (pad, pad))), maps[0][1]))
    return maps


def gather(maps, picture, cells):
    """Features (len(cells), FEATURES) of the given cell indices of one picture,
    as the unfolded, normalised banks hold them."""
    rows, cols = cells // GRID, cells % GRID
    parts = []
    for (padded, energy), (window, stride, spacing) in zip(maps, _bank_geometry()):
        taps = np.arange(window) * spacing
        block = padded[picture][:, stride * rows[:, None, None] + taps[None, :, None],
                                stride * cols[:, None, None] + taps[None, None, :]]
        block = block.transpose(1, 0, 2, 3).reshape(len(cells), -1)
        plain = 2 * window * window
        block[:, :-plain] /= energy[picture, rows, cols][:, None]
        parts.append(block)
    return np.concatenate(parts, 1)


def score_all(maps, rows):
    """Head outputs (N, G * G, len(rows)) at every cell: each bank's slice of
    the rows as a dilated convolution of its cells, over the window energy.
    Each bank's windows are unfolded once, a few pictures at a time, and
    multiplied by the rows' gradient and grey parts."""
    count = len(maps[0][0])
    total = np.zeros((count, len(rows), GRID * GRID), np.float32)
    start = 0
    for (padded, energy), (window, stride, spacing), size in zip(maps, _bank_geometry(),
                                                                 _bank_sizes()):
        kernels = rows[:, start:start + size]
        plain = size - 2 * window * window
        for first in range(0, count, 10):
            windows = layers_._windows(padded[first:first + 10], window, stride, spacing)
            unfolded = np.ascontiguousarray(windows).reshape(len(windows), size, GRID * GRID)
            part = total[first:first + 10]
            part += (kernels[:, :plain] @ unfolded[:, :plain]) / \
                energy[first:first + 10].reshape(-1, 1, GRID * GRID)
            part += kernels[:, plain:] @ unfolded[:, plain:]
        start += size
    total += rows[:, -1, None]
    return total.transpose(0, 2, 1)


def _iou(boxes, box):
    """IoUs of corner boxes (..., 4) with box (..., 4), broadcast."""
    ix = np.clip(np.minimum(boxes[..., 2], box[..., 2]) - np.maximum(boxes[..., 0], box[..., 0]),
                 0, None)
    iy = np.clip(np.minimum(boxes[..., 3], box[..., 3]) - np.maximum(boxes[..., 1], box[..., 1]),
                 0, None)
    inter = ix * iy
    area = (boxes[..., 2] - boxes[..., 0]) * (boxes[..., 3] - boxes[..., 1])
    return inter / (area + (box[..., 2] - box[..., 0]) * (box[..., 3] - box[..., 1]) - inter)


def _corners(centre_form):
    c = centre_form
    return np.stack([c[:, 0] - c[:, 2] / 2, c[:, 1] - c[:, 3] / 2,
                     c[:, 0] + c[:, 2] / 2, c[:, 1] + c[:, 3] / 2], 1)


def match(prior_list, boxes):
    """Per prior: best IoU, index of that face, and whether it is positive
    (IoU at least POSITIVE_IOU, or the best prior of a face)."""
    corners = _corners(prior_list)
    best = np.zeros(len(prior_list))
    which = np.zeros(len(prior_list), int)
    positive = np.zeros(len(prior_list), bool)
    for k, box in enumerate(boxes):
        iou = _iou(corners, box / SIZE)
        better = iou > best
        best[better], which[better] = iou[better], k
        positive[np.argmax(iou)] = iou.max() >= 0.4
    positive |= best >= POSITIVE_IOU
    return best, which, positive


def encode(prior_list, boxes):
    """Regression targets d of the boxes (corner form, input units) against
    their priors: the inverse of the engine's prior decoding."""
    cx, cy = (boxes[:, 0] + boxes[:, 2]) / 2, (boxes[:, 1] + boxes[:, 3]) / 2
    w, h = boxes[:, 2] - boxes[:, 0], boxes[:, 3] - boxes[:, 1]
    p = prior_list
    return np.stack([(cx - p[:, 0]) / (0.1 * p[:, 2]), (cy - p[:, 1]) / (0.1 * p[:, 3]),
                     np.log(w / p[:, 2]) / 0.2, np.log(h / p[:, 3]) / 0.2], 1)


def decode(prior_list, d):
    p = prior_list
    cx, cy = p[:, 0] + 0.1 * p[:, 2] * d[:, 0], p[:, 1] + 0.1 * p[:, 3] * d[:, 1]
    w, h = p[:, 2] * np.exp(0.2 * d[:, 2]), p[:, 3] * np.exp(0.2 * d[:, 3])
    return _corners(np.stack([cx, cy, w, h], 1))


def _render_part(arguments):
    seed, count, max_faces = arguments
    rng = np.random.default_rng(seed)
    pictures, boxes = [], []
    for _ in range(count):
        picture, drawn = scenes.detector_scene(rng, SIZE, max_faces=max_faces)
        pictures.append(picture)
        boxes.append(np.array([f.box for f in drawn]).reshape(-1, 4))
    return pictures, boxes


def render_later(seed, count, max_faces=3):
    """Starts drawing `count` pictures in the worker processes from seeds
    derived from `seed` (the same pictures for any worker count); the
    function returned waits for them and returns them with their face
    boxes."""
    parts = [(seed * 1000 + k, min(25, count - start), max_faces)
             for k, start in enumerate(range(0, count, 25))]
    job = scenes.later(_render_part, parts)

    def drawn():
        done = job.get()
        pictures = [p for part in done for p in part[0]]
        boxes = [b for part in done for b in part[1]]
        return np.stack(pictures), boxes
    return drawn


def render(seed, count, max_faces=3):
    """`count` pictures with their face boxes (see render_later)."""
    return render_later(seed, count, max_faces)()


def flipped(pictures, boxes):
    return (pictures[:, :, ::-1],
            [np.stack([SIZE - 1 - b[:, 2], b[:, 1], SIZE - 1 - b[:, 0], b[:, 3]], 1).reshape(-1, 4)
             for b in boxes])


class Samples:
    """Cell features with their prior size, label and box targets. The
    features go straight into one array with room for `pictures` pictures'
    samples, not into a list of blocks to be copied into one: those of the
    first fit are hundreds of megabytes."""

    def __init__(self, pictures):
        self.features = fitting.GrowingRows(pictures * 400, (sum(_bank_sizes()),))
        self.parts = []

    def add(self, features, anchor, label, targets):
        self.features.append(features)
        self.parts.append((anchor, label, targets))

    def arrays(self):
        return [self.features.rows()] + [np.concatenate(column) for column in zip(*self.parts)]


def _labels(prior_list, boxes):
    if len(boxes):
        return match(prior_list, boxes)
    return np.zeros(PRIOR_COUNT), np.zeros(PRIOR_COUNT, int), np.zeros(PRIOR_COUNT, bool)


def collect(samples, maps, boxes, rng, heads=None, negatives=200):
    """Adds the positives of every picture (of the cell maps `maps`) and
    negatives: random ones, or the highest-scoring under `heads` (hard
    negatives)."""
    prior_list = priors()
    anchors = len(PRIOR_SIZES)
    scores = None if heads is None else face_logits(heads, maps)
    for n in range(len(boxes)):
        best, which, positive = _labels(prior_list, boxes[n])
        negative = np.flatnonzero(best < NEGATIVE_IOU)
        if scores is None:
            chosen_negative = rng.choice(negative, min(negatives, len(negative)), replace=False)
        else:
            logits = scores[n][negative]
            keep = np.argsort(-logits)[:negatives]
            chosen_negative = negative[keep[logits[keep] > -2.0]]
        chosen = np.flatnonzero(positive)
        picked = np.concatenate([chosen, chosen_negative]).astype(int)
        if not len(picked):
            continue
        targets = np.zeros((len(picked), 4))
        if len(chosen):
            targets[:len(chosen)] = encode(prior_list[chosen], boxes[n][which[chosen]] / SIZE)
        samples.add(gather(maps, n, picked // anchors), picked % anchors,
                    np.r_[np.ones(len(chosen)), np.zeros(len(chosen_negative))], targets)


def face_logits(heads, maps):
    """The face logit of every prior (N, PRIOR_COUNT)."""
    hidden = score_all(maps, heads['hidden'])
    logits = fitting.hidden_logits(heads['scores'], hidden)
    return logits.reshape(len(logits), -1)


def _columns(anchor):
    starts = np.r_[0, np.cumsum(_bank_sizes())]
    return np.concatenate([np.arange(starts[b], starts[b + 1]) for b in PRIOR_BANKS[anchor]])


def _embed(rows, anchor):
    """Rows over the prior size's banks as rows over every bank (zeros)."""
    columns = _columns(anchor)
    full = np.zeros((len(rows), sum(_bank_sizes()) + 1), np.float32)
    full[:, columns] = rows[:, :-1]
    full[:, -1] = rows[:, -1]
    return full


def fit_scores(model, features, anchor, label):
    """Trains the hidden-layer face logits further on the samples so far
    with these added."""
    model.add(features, anchor, label.astype(np.float32))
    model.train(EPOCHS)
    return model.rows()


def fit_boxes(features, anchor, label, targets):
    rows = []
    for a in range(len(PRIOR_SIZES)):
        positive = (anchor == a) & (label > 0)
        columns = _columns(a)
        fitted = fitting.ridge(features[positive][:, columns], targets[positive], 300.0)
        rows.append(_embed(fitted, a))
    return np.concatenate(rows)


def _logits_and_boxes(heads, pictures):
    """Per picture: face logits and decoded corner boxes (input units)."""
    maps = cell_maps(pictures)
    units = len(heads['hidden'])
    both = score_all(maps, np.concatenate([heads['hidden'], heads['boxes']]))
    logits = fitting.hidden_logits(heads['scores'], both[:, :, :units])
    logits = logits.reshape(len(logits), -1)
    deltas = both[:, :, units:].reshape(len(pictures), -1, 4)
    prior_list = priors()
    return [(logits[n], decode(prior_list, deltas[n])) for n in range(len(pictures))]


def _probability(logits):
    return 1.0 / (1.0 + np.exp(-np.clip(logits, -60.0, 60.0)))


def predict(heads, pictures):
    """Per picture: face probabilities and decoded corner boxes (input units)."""
    return [(_probability(logits), corners)
            for logits, corners in _logits_and_boxes(heads, pictures)]


def load_heads(folder):
    """The heads `train` returned, as the build stores them."""
    stored = np.load(folder + '/detector_heads.npz')
    return {name: stored[name] for name in ('hidden', 'scores', 'boxes')}


def _kept(probabilities, threshold, ious_after, overlap=0.35, top=200):
    """The engine's candidate selection and greedy suppression: the indices
    kept, best first. ious_after(k, later) are box k's IoUs with the boxes
    `later`."""
    order = np.flatnonzero(probabilities > threshold)
    order = order[np.argsort(-probabilities[order], kind='stable')]
    kept = []
    alive = np.ones(len(order), bool)
    for i, k in enumerate(order):
        if not alive[i] or len(kept) >= top:
            continue
        kept.append(k)
        alive[i] = False
        if i + 1 < len(order):
            alive[i + 1:] &= ~(ious_after(k, order[i + 1:]) > overlap)
    return kept


def select(probabilities, corners, threshold):
    """The boxes the engine keeps (input pixels), best first."""
    kept = _kept(probabilities, threshold, lambda k, later: _iou(corners[later], corners[k]))
    return corners[kept] * SIZE


def _matches(truth_ious, faces):
    """(found, false) of one picture's detections, given each one's IoUs
    with the picture's `faces` true boxes: each face is found once."""
    matched = np.zeros(faces, bool)
    false = 0
    for ious in truth_ious:
        if len(ious) and ious.max() >= 0.5 and not matched[np.argmax(ious)]:
            matched[np.argmax(ious)] = True
        else:
            false += 1
    return matched.sum(), false


def _truth_ious(truth, box):
    return _iou(truth, box) if len(truth) else np.zeros(0)


def evaluate(detections, boxes):
    """Recall at IoU 0.5 and false faces per picture."""
    found = false = 0
    for mine, truth in zip(detections, boxes):
        counts = _matches([_truth_ious(truth, box) for box in mine], len(truth))
        found, false = found + counts[0], false + counts[1]
    return found / max(sum(len(truth) for truth in boxes), 1), false / len(boxes)


def calibrate(heads, pictures, boxes, threshold, false_limit):
    """Shifts the face logits' biases alike so that, at the engine's threshold,
    the pictures see at most `false_limit` false faces each with the best
    recall: returns the shifted heads and the (shift, recall, false)."""
    shifts = np.arange(-10.0, 4.0, 0.25)
    found, false = np.zeros(len(shifts), int), np.zeros(len(shifts), int)
    tilt = size_tilt()
    # A shift whose false faces so far exceed the limit for all the pictures
    # can no longer be chosen: the pictures after are not selected at it.
    for (logits, corners), truth in zip(_logits_and_boxes(heads, pictures), boxes):
        logits = logits + np.tile(tilt, GRID * GRID)
        # Every shift selects among the priors above the threshold at any
        # shift: their IoUs, with each other and with the true boxes, are
        # worked out once, the values select and evaluate compute.
        chances = [None if false[n] / len(boxes) > false_limit else _probability(logits + shift)
                   for n, shift in enumerate(shifts)]
        if all(p is None for p in chances):
            break
        candidates = np.flatnonzero(np.any([p > threshold for p in chances if p is not None],
                                           0))
        boxes_of = corners[candidates]
        ious = _iou(boxes_of[None], boxes_of[:, None])
        truth_ious = _iou(truth[None], boxes_of[:, None] * SIZE) if len(truth) else \
            np.zeros((len(candidates), 0))
        for n, p in enumerate(chances):
            if p is None:
                continue
            kept = _kept(p[candidates], threshold, lambda k, later: ious[k][later])
            counts = _matches([truth_ious[k] for k in kept], len(truth))
            found[n], false[n] = found[n] + counts[0], false[n] + counts[1]
    best = None
    for shift, hits, misses in zip(shifts, found, false):
        recall, false_faces = hits / max(sum(len(truth) for truth in boxes), 1), misses / len(boxes)
        if false_faces <= false_limit and (best is None or recall > best[1]):
            best = (shift, recall, false_faces)
    shift = 0.0 if best is None else best[0]
    scores = heads['scores'].copy()
    scores[:, -1] += shift + tilt
    return dict(heads, scores=scores), best


def size_tilt():
    """The calibration's shift of each prior size's logits beside the
    shift shared by all: SIZE_TILT per size step, up for the smaller sizes
    and down for the larger, the middle size unshifted."""
    return SIZE_TILT * (len(PRIOR_SIZES) // 2 - np.arange(len(PRIOR_SIZES)))


def train(seed, pictures=200, rounds=(150, 150, 150, 150), log=print, then=None):
    """The heads, trained on `pictures` drawn pictures and their mirror
    images, with a round of hard negatives from fresh pictures per entry of
    `rounds`, and calibrated. `then`, if given, is called once the
    pictures are all asked for, to queue more drawing behind them.

    The rounds are what keeps false faces few at a given recall: with a
    fourth round the detector finds three to four faces in a hundred more
    at the same false faces per picture than with three, with two four
    fewer."""
    rng = np.random.default_rng(seed)
    # Every picture is drawn from the start, in the order needed, while
    # this process fits on those drawn before.
    training = render_later(seed, pictures, max_faces=12)
    mined = [render_later(seed + 101 + k, count, max_faces=6) for k, count in enumerate(rounds)]
    checking = render_later(seed + 201, 150)
    if then is not None:
        then()
    samples = Samples(2 * pictures)
    faces, boxes = training()
    for chunk in range(0, pictures, 50):
        # The mirrored pictures' cells are the pictures' cells mirrored.
        cells = _gradient_cells(faces[chunk:chunk + 50])
        collect(samples, cell_maps(cells=cells), boxes[chunk:chunk + 50], rng)
        collect(samples, cell_maps(cells=mirrored_cells(cells)),
                flipped(faces[chunk:chunk + 50], boxes[chunk:chunk + 50])[1], rng)
    first = samples.arrays()
    heads = {'boxes': fit_boxes(*first)}
    model = fitting.HiddenLayerLogistic(first[0], HIDDEN_UNITS, len(PRIOR_SIZES), rng,
                                        HIDDEN_INPUTS)
    heads['hidden'], heads['scores'] = fit_scores(model, *first[:3])
    del first, samples
    log('detector: trained on %d samples' % len(model.x))
    for k, count in enumerate(rounds):
        hard, hard_boxes = mined[k]()
        samples = Samples(count)
        for chunk in range(0, count, 50):
            collect(samples, cell_maps(hard[chunk:chunk + 50]), hard_boxes[chunk:chunk + 50], rng,
                    heads)
        heads['hidden'], heads['scores'] = fit_scores(model, *samples.arrays()[:3])
        log('detector: round %d of hard negatives, %d samples' % (k + 1, len(model.x)))
    check, check_boxes = checking()
    heads, reached = calibrate(heads, check, check_boxes, VIDEO_THRESHOLD,
                               CALIBRATION_FALSE_FACES)
    log('detector: calibration (shift, recall, false faces per picture) %s' % (reached,))
    return heads


def network(heads, channels, names=('input_image', 'boxes', 'scores')):
    """The ONNX model: input `names[0]` normalised the engine's way for the
    channel count, outputs boxes and scores. The score pair is the softmax
    of the face logit's halves, background negative and face positive."""
    layers = layers_.OnnxLayers(names[0], channels, SIZE, SIZE)
    mean = COLOUR_MEAN if channels == 3 else GREY_MEAN
    feature_banks = banks(layers, names[0], channels, mean)
    hidden = layers.relu(layers_.head(layers, feature_banks, heads['hidden']))
    face = heads['scores']
    pair = np.stack([-0.5 * face, 0.5 * face], 1).reshape(2 * len(face), -1)
    pairs = layers.conv(hidden, pair[:, :-1, None, None], pair[:, -1])
    deltas = layers_.head(layers, feature_banks, heads['boxes'].astype(np.float32))
    layers.transpose(deltas, (0, 2, 3, 1), output=names[1])
    cells = layers.reshape(layers.transpose(pairs, (0, 2, 3, 1)), [1, PRIOR_COUNT, 2])
    layers.softmax(cells, 2, output=names[2])
    layers.output(names[1])
    layers.output(names[2])
    return layers.model()
