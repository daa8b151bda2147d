"""A second look at a few of the landmark network's points (the anchors:
nose tip, eye centres, mouth corners, chin): the gradient cells sampled in
a window around each one's first estimate, a correction of that estimate
fitted on them, and every point moved along by a linear map of the
anchors' moves.

The first estimates come from cells pooled over the whole crop, where a
point's own few pixels weigh little: one crop in ten misses by over
twice the median. Each window, 7 x 7 samples 2 pixels apart centred on the estimate,
reads the cells bilinearly (zeros outside the grid), and a ridge head plus
a hidden layer of rectified units tells how far the anchor lies from the
estimate. The first estimates' errors are much alike across the face
(shift, scale, turn), so the anchors' moves tell the other points' too:
a pose fitted to all points follows the anchors only when they move
together.

In the network each sample's bilinear weights over the cell grid are
tents, relu(min(1 - u, 1 + u)) of the distance u to every cell centre in
each axis, computed from the estimate by 1x1 convolutions; the cells times
the row tents averaged over y, times the column tents averaged over x, are
the samples. Every op is one
the runtime runs (Conv, Min, Relu, Mul, Reshape, AveragePool, Div, Add).
"""
import copy

import numpy as np

import ek_face_fitting as fitting
import ek_face_layers as layers_

NOSE_TIP = 46
ANCHORS = (NOSE_TIP, 74, 77, 84, 90, 16)
RADIUS, STEP = 3, 2.0
# The first stage's estimates on its own training crops lie nearer the
# truth than those on new crops: the fit starts from estimates moved by
# noise of about the new crops' error (pixels), from a fixed generator.
START_NOISE = 1.5
HIDDEN_UNITS = 256
# The nose tip's correction is fitted longest, with the strongest weight
# decay: AR poses anchor on it, and its held-out bounds are the tightest.
# The other anchors only carry the rest of the points along, which two
# epochs in smaller batches do nearly as well (the points miss by an eighth
# of what the mean shape misses, against the third they may).
NOSE_TIP_TRAINING = dict(epochs=20, decay=3e-3)
ANCHOR_TRAINING = dict(epochs=2, batch=256)
# The windows look at every SAMPLE_STEP-th of the first stage's crops: their
# fits are local and shift alike, so the shifted copies matter less to them,
# and the cells of each crop cost as much as its first features.
SAMPLE_STEP = 2
PENALTY = 30.0
SPREAD_PENALTY = 1.0


def _offsets():
    """The window's sample offsets (x, y) in pixels, rows of y outside."""
    x, y = np.meshgrid(_steps(), _steps())
    return x.ravel(), y.ravel()


def _cell_coordinates(pixels, cell):
    """Crop pixel coordinates as coordinates of the cell grid (cell k
    covers pixels cell * k to cell * k + cell - 1)."""
    return (pixels - (cell - 1) * 0.5) / cell


def sampled(cells, energy, estimates, cell):
    """(N, channels x samples) features of cells (N, C, G, G) around the
    estimates (N, 2, crop pixels), channel by channel, normalised as the
    pooled banks are."""
    n, channels, grid, _ = cells.shape
    ox, oy = _offsets()
    u = _cell_coordinates(estimates[:, :1] + ox, cell)
    v = _cell_coordinates(estimates[:, 1:] + oy, cell)
    u0, v0 = np.floor(u).astype(int), np.floor(v).astype(int)
    fu, fv = (u - u0).astype(np.float32), (v - v0).astype(np.float32)
    rows = np.arange(n)[:, None]
    out = np.zeros((n, len(ox), channels), np.float32)
    for du, dv, weight in ((0, 0, (1 - fu) * (1 - fv)), (1, 0, fu * (1 - fv)),
                           (0, 1, (1 - fu) * fv), (1, 1, fu * fv)):
        cu, cv = u0 + du, v0 + dv
        inside = (cu >= 0) & (cu < grid) & (cv >= 0) & (cv < grid)
        values = cells[rows, :, np.clip(cv, 0, grid - 1), np.clip(cu, 0, grid - 1)]
        out += values * (weight * inside)[:, :, None]
    count = channels * len(ox)
    flat = np.ascontiguousarray(out.transpose(0, 2, 1)).reshape(n, count, 1, 1)
    return layers_.normalised(layers_.NumpyLayers(), flat, count, energy).reshape(n, count)


def _training(anchor):
    return NOSE_TIP_TRAINING if anchor == NOSE_TIP else ANCHOR_TRAINING


def fit(features, offsets, rng, anchor):
    """Rows predicting `offsets` (N, 2: the truth less the estimate of the
    point `anchor`) from the sampled features: 'linear', 'hidden' and
    'outputs'."""
    linear = fitting.ridge(features, offsets, PENALTY)
    correction = fitting.HiddenLayerRegression(features, offsets - fitting.apply(linear, features),
                                               HIDDEN_UNITS, rng)
    correction.train(**_training(anchor))
    hidden, outputs = correction.rows()
    return {'linear': linear, 'hidden': hidden, 'outputs': outputs}


def fit_generators(rng, features):
    """Per anchor, the generator fit(features[k], ..., rng, ANCHORS[k])
    would be handed if the anchors were fitted in turn on the one `rng`;
    `rng` is left as the last fit would leave it."""
    generators = []
    for window, anchor in zip(features, ANCHORS):
        generators.append(copy.deepcopy(rng))
        fitting.HiddenLayerRegression.advance(rng, window.shape, HIDDEN_UNITS,
                                              _training(anchor)['epochs'])
    return generators


def start_noise(rng, count):
    """Moves (N, 2 anchors) of the first estimates to fit from."""
    return rng.normal(0.0, START_NOISE, (count, 2 * len(ANCHORS)))


def anchor_rows():
    """The rows of the anchors' x and y among the 212 point values, anchor
    by anchor."""
    return np.array([[2 * a, 2 * a + 1] for a in ANCHORS]).ravel()


def spread(moves, residuals):
    """Rows (212 x (2 anchors + 1)) of every point's move given the anchors'
    moves (N, 2 anchors), fitted to the residuals (N, 212) of the first
    estimates; the anchors themselves take their own moves."""
    x = np.c_[moves, np.ones(len(moves))]
    gram = x.T @ x + SPREAD_PENALTY * np.eye(x.shape[1])
    rows = np.linalg.solve(gram, x.T @ residuals).T
    rows[anchor_rows()] = np.c_[np.eye(moves.shape[1]), np.zeros(moves.shape[1])]
    return rows.astype(np.float32)


def correct(rows, features):
    """The numpy run of the fitted rows: offsets (N, 2)."""
    hidden = np.maximum(fitting.apply(rows['hidden'], features), 0)
    return fitting.apply(rows['linear'], features) + fitting.apply(rows['outputs'], hidden)


def _steps():
    """The window's sample offsets along one axis, in pixels."""
    return np.arange(-RADIUS, RADIUS + 1) * STEP


def _tents(layers, estimates, column, cell, grid, repeat=1):
    """(1, steps x grid x repeat, 1, 1): each step's bilinear weight of every
    cell centre along the coordinate estimates[column], each value repeated
    `repeat` times, times the grid size so that a mean over the grid is
    their weighted sum."""
    centres = (_cell_coordinates(_steps(), cell)[:, None] - np.arange(grid)[None, :]).ravel()
    centres = np.repeat(centres, repeat)
    weights = np.zeros((len(centres), 2 * len(ANCHORS), 1, 1), np.float32)
    weights[:, column] = grid / cell
    # u = estimate / cell + centre; grid (1 - u) and grid (1 + u).
    before = layers.conv(estimates, -weights, grid * (1.0 - centres))
    after = layers.conv(estimates, weights, grid * (1.0 + centres))
    return layers.relu(layers.min(before, after))


def _repeated(layers, x, channels, times):
    """x with each of its channels repeated `times` times in a row (a fixed
    1x1 convolution with one-hot weights)."""
    weights = np.zeros((channels * times, channels, 1, 1), np.float32)
    weights[np.arange(channels * times), np.arange(channels * times) // times] = 1.0
    return layers.conv(x, weights, np.zeros(channels * times, np.float32))


def _anchor_move(layers, rows_of_cells, energy, estimates, anchor, rows, cell, channels, grid):
    """The move (1, 2, 1, 1, crop pixels) of anchor number `anchor` from its
    estimate. The window is sampled one axis at a time, so that every
    product broadcasts its smaller operand along one axis only (the
    runtime's fast case): rows_of_cells (1, channels x steps, grid, grid)
    are the cells repeated once per window row, weighted by the rows' tents
    and averaged over y; the (channel, row) values are weighted by the
    columns' tents and averaged over x."""
    steps = len(_steps())
    down = layers.reshape(_tents(layers, estimates, 2 * anchor + 1, cell, grid, grid),
                          [1, 1, 1, steps * grid * grid])
    spread = layers.reshape(rows_of_cells, [1, channels, 1, steps * grid * grid])
    along_rows = layers.block_mean(
        layers.reshape(layers.mul(spread, down), [1, channels * steps, grid, grid]), grid, 1)
    across = layers.reshape(_tents(layers, estimates, 2 * anchor, cell, grid),
                            [1, 1, steps, grid])
    count = channels * steps * steps
    products = layers.mul(layers.reshape(along_rows, [1, channels * steps, 1, grid]), across)
    window = layers.block_mean(layers.reshape(products, [1, count, 1, grid]), 1, grid)
    found = [(layers_.normalised(layers, window, count, energy), count)]
    linear = layers_.head(layers, found, rows['linear'])
    hidden = layers.relu(layers_.head(layers, found, rows['hidden']))
    return layers.add(linear, layers_.rows_over(layers, hidden, rows['outputs']))


def network_moves(layers, cells, energy, estimates, heads, convert, cell, channels, grid):
    """Every point's move (1, 212, 1, 1) in the output's units, from the
    anchors' first estimates (1, 2 anchors, 1, 1, crop pixels in
    anchor_rows() order) over cells (1, channels, grid, grid);
    convert(rows) turns rows of crop pixels into the output's units."""
    rows = convert(heads['spread']).astype(np.float32)
    rows_of_cells = _repeated(layers, cells, channels, len(_steps()))
    total = None
    for k, anchor_heads in enumerate(heads['anchors']):
        move = _anchor_move(layers, rows_of_cells, energy, estimates, k, anchor_heads, cell,
                            channels, grid)
        # The map's constant term once, with the first anchor's part.
        bias = rows[:, -1:] if k == 0 else np.zeros((len(rows), 1), np.float32)
        part = layers_.rows_over(layers, move, np.concatenate([rows[:, 2 * k:2 * k + 2], bias], 1))
        total = part if total is None else layers.add(total, part)
    return total
