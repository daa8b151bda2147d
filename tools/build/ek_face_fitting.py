"""Ridge and logistic regression for the face networks' heads, and logits
over a hidden layer of rectified units. Features are standardised for the
fit and the scaling is folded back into the weights, so that a head is one
weight row per output over the raw features, with the bias in the last
column."""
import numpy as np
from scipy import linalg, optimize


def _standardise(features):
    """Standardised features, in place of the float64 `features` given."""
    mean = features.mean(0)
    std = features.std(0) + 1e-3
    features -= mean
    features /= std
    return features, mean, std


def _fold(weights, bias, mean, std):
    raw = weights / std
    return np.concatenate([raw, (bias - raw @ mean)[:, None]], 1).astype(np.float32)


def ridge(features, targets, penalty):
    """Rows (outputs x (features + 1)) minimising the squared error plus
    penalty x |w|^2 on standardised features."""
    return ridges(features, [(targets, penalty)])[0]


def ridges(features, fits):
    """ridge(features, targets, penalty) for each (targets, penalty) of
    `fits`, the same rows, with the features standardised and their Gram
    matrix formed once for all: that product is most of a fit's cost."""
    x, mean, std = _standardise(features.astype(np.float64, copy=True))
    products = x.T @ x
    rows = []
    for targets, penalty in fits:
        target_mean = targets.mean(0)
        gram = products + penalty * np.eye(x.shape[1])
        weights = np.linalg.solve(gram, x.T @ (targets - target_mean)).T
        rows.append(_fold(weights, target_mean, mean, std))
    return rows


def logistic(features, labels, penalty, sample_weights=None):
    """One row: the logit of the label (0 or 1) with an L2 penalty."""
    x, mean, std = _standardise(features.astype(np.float64, copy=True))
    y = labels.astype(np.float64)
    sw = np.ones_like(y) if sample_weights is None else sample_weights

    def loss(theta):
        z = x @ theta[:-1] + theta[-1]
        p = 1.0 / (1.0 + np.exp(-z))
        value = np.sum(sw * (np.logaddexp(0.0, z) - y * z))
        value += 0.5 * penalty * theta[:-1] @ theta[:-1]
        residual = sw * (p - y)
        gradient = np.concatenate([x.T @ residual + penalty * theta[:-1], [residual.sum()]])
        return value, gradient

    theta = optimize.minimize(loss, np.zeros(x.shape[1] + 1), jac=True, method='L-BFGS-B',
                              options={'maxiter': 300}).x
    return _fold(theta[None, :-1], np.array([theta[-1]]), mean, std)


def apply(rows, features):
    return features @ rows[:, :-1].T + rows[:, -1]


def _row_sums(rows_of, count, chunk=4096):
    """np.add.reduce over axis 0 of the float64 rows rows_of(start, stop)
    (count in all), summed in order as numpy sums them, holding one chunk
    of them at a time."""
    total = None
    for start in range(0, count, chunk):
        block = rows_of(start, min(start + chunk, count))
        if total is not None:
            block = np.concatenate([total[None], block])
        total = np.add.reduce(block, axis=0)
    return total


def column_mean_and_std(features):
    """features.mean(0) and features.std(0) worked out in float64, as numpy
    works them out, without a float64 copy of all the features at once:
    the features of the hidden-layer fits are hundreds of megabytes, and
    every large copy is memory the system must hand out and zero."""
    count = len(features)
    mean = _row_sums(lambda a, b: features[a:b].astype(np.float64), count) / count

    def squares(a, b):
        centred = features[a:b] - mean
        return np.multiply(centred, centred, out=centred)
    return mean, np.sqrt(_row_sums(squares, count) / count)


class GrowingRows:
    """Rows appended block by block into one array with room to spare, so
    that all rows so far are one array without copying them all again at
    every block."""

    def __init__(self, reserve=0, shape=(), dtype=np.float32):
        """With `reserve`, room for that many rows of `shape` and `dtype`
        from the start: rows never written cost no memory."""
        self._data = np.empty((reserve,) + tuple(shape), dtype) if reserve else None
        self.count = 0

    def append(self, block):
        self.extend(len(block), block.shape[1:], block.dtype)[:] = block

    def extend(self, count, shape, dtype):
        """`count` new rows (of `shape` and `dtype`, as the rows before) to
        write into."""
        end = self.count + count
        if self._data is None or end > len(self._data):
            # Room for half as many again from the first block on: pages of
            # rows not yet written cost nothing, and the detector's rounds
            # of hard negatives then add theirs without a copy of all before.
            room = 3 * (end if self._data is None else len(self._data)) // 2
            grown = np.empty((max(end, room),) + tuple(shape), dtype)
            if self._data is not None:
                grown[:self.count] = self.rows()
            self._data = grown
        start, self.count = self.count, end
        return self._data[start:end]

    def rows(self):
        return self._data[:self.count]

    def __len__(self):
        return self.count


class HiddenLayerLogistic:
    """Logits over a hidden layer of rectified units: logit k of x is
    out[k] . relu(hidden . x). Each sample trains one of the outputs (its
    `column`), with the logistic loss, by Adam over shuffled
    mini-batches from a fixed generator. Samples are added in blocks and
    kept standardised (by the first samples' mean and spread, kept
    throughout); training can continue after more are added. With
    `components`, the hidden layer reads only that many leading principal
    components of the standardised first samples (found on about 10,000 of
    them, evenly spaced), and the samples are kept as those: each step then
    costs as much less as there are fewer components than features. rows()
    gives the hidden rows over the raw features either way."""

    def __init__(self, features, units, outputs, rng, components=None):
        self.rng = rng
        mean, std = column_mean_and_std(features)
        self.mean, self.std = mean.astype(np.float32), (std + 1e-3).astype(np.float32)
        self.x, self.column, self.labels = GrowingRows(), GrowingRows(), GrowingRows()
        self.basis = None
        if components:
            step = max(len(features) // 10000, 1)
            z = (features[::step] - self.mean) / self.std
            inputs = features.shape[1]
            _, vectors = linalg.eigh(z.T @ z, subset_by_index=(inputs - components, inputs - 1),
                                     driver='evr')
            self.basis = np.ascontiguousarray(vectors[:, ::-1], np.float32)
        inputs = features.shape[1] if self.basis is None else components
        self.params = [rng.normal(0, np.sqrt(2.0 / inputs), (units, inputs)).astype(np.float32),
                       np.zeros(units, np.float32),
                       rng.normal(0, np.sqrt(1.0 / units), (outputs, units)).astype(np.float32),
                       np.zeros(outputs, np.float32)]
        self.moments = [(np.zeros_like(p), np.zeros_like(p)) for p in self.params]
        self.steps = 0

    def _gradients(self, x, column, y, decay):
        hidden, hidden_bias, out, out_bias = self.params
        h = x @ hidden.T + hidden_bias
        active = np.maximum(h, 0)
        z = np.einsum('nk,nk->n', active, out[column]) + out_bias[column]
        p = 1.0 / (1.0 + np.exp(-np.clip(z, -30, 30)))
        dz = ((p - y) / len(y)).astype(np.float32)
        picked = np.zeros((len(z), len(out_bias)), np.float32)
        picked[np.arange(len(z)), column] = dz
        dh = (dz[:, None] * out[column]) * (h > 0)
        return [dh.T @ x + decay * hidden, dh.sum(0), picked.T @ active + decay * out,
                picked.sum(0)]

    def add(self, features, column, labels):
        # Standardised straight into the kept rows, not through a copy of
        # hundreds of megabytes.
        if self.basis is not None:
            rows = self.x.extend(len(features), (self.basis.shape[1],), np.float32)
            # A block at a time, so that the standardised features are never
            # all in memory at once.
            for start in range(0, len(features), 8192):
                part = (features[start:start + 8192] - self.mean) / self.std
                np.matmul(part, self.basis, out=rows[start:start + 8192])
        else:
            rows = self.x.extend(len(features), features.shape[1:],
                                 np.result_type(features, self.mean))
            np.subtract(features, self.mean, out=rows)
            rows /= self.std
        self.column.append(column)
        self.labels.append(labels)

    def train(self, epochs, rate=2e-3, batch=512, decay=1e-4):
        """Trains on every sample added so far."""
        x_all, column, labels = self.x.rows(), self.column.rows(), self.labels.rows()
        # Thousands of small steps: the batch and the update's terms go into
        # arrays kept for the whole run instead of fresh ones at every step.
        rows = np.empty((batch, x_all.shape[1]), x_all.dtype)
        scratch = [(np.empty_like(p), np.empty_like(p)) for p in self.params]
        for epoch in range(epochs):
            step_rate = rate * 0.5 * (1 + np.cos(np.pi * epoch / epochs))
            order = self.rng.permutation(len(labels))
            for start in range(0, len(order), batch):
                take = order[start:start + batch]
                x = np.take(x_all, take, 0, out=rows[:len(take)])
                grads = self._gradients(x, column[take], labels[take], decay)
                self.steps += 1
                for p, g, (m, v), (a, b) in zip(self.params, grads, self.moments, scratch):
                    _adam_step(p, g, m, v, a, b, step_rate, self.steps)

    def rows(self):
        """(hidden rows, output rows) over the raw features, bias last."""
        hidden, hidden_bias, out, out_bias = self.params
        if self.basis is not None:
            hidden = hidden @ self.basis.T
        raw = hidden / self.std
        hidden_rows = np.concatenate([raw, (hidden_bias - raw @ self.mean)[:, None]], 1)
        return (hidden_rows.astype(np.float32),
                np.concatenate([out, out_bias[:, None]], 1).astype(np.float32))


class HiddenLayerRegression:
    """Outputs over a hidden layer of rectified units, out . relu(hidden . x),
    fitted to targets by Adam over shuffled mini-batches from a fixed
    generator on the squared error. Features are standardised and targets
    scaled by their spread for the fit; rows() folds both back."""

    def __init__(self, features, targets, units, rng):
        self.rng = rng
        mean, std = column_mean_and_std(features)
        self.mean, self.std = mean.astype(np.float32), (std + 1e-3).astype(np.float32)
        self.x = ((features - self.mean) / self.std).astype(np.float32, copy=False)
        self.spread = np.float32(targets.std())
        self.y = (targets / self.spread).astype(np.float32)
        inputs, outputs = features.shape[1], targets.shape[1]
        # The output layer starts at zero: the fit starts from "no output".
        self.params = [rng.normal(0, np.sqrt(2.0 / inputs), (units, inputs)).astype(np.float32),
                       np.zeros(units, np.float32), np.zeros((outputs, units), np.float32),
                       np.zeros(outputs, np.float32)]

    @staticmethod
    def advance(rng, shape, units, epochs):
        """Draws from rng what constructing one on features of `shape` and
        training it for `epochs` draws, without the work."""
        rng.normal(0, 1.0, (units, shape[1]))
        for _ in range(epochs):
            rng.permutation(shape[0])

    def _gradients(self, x, y, decay):
        hidden, hidden_bias, out, out_bias = self.params
        h = x @ hidden.T + hidden_bias
        active = np.maximum(h, 0)
        dy = (active @ out.T + out_bias - y) * np.float32(2.0 / len(y))
        dh = (dy @ out) * (h > 0)
        return [dh.T @ x + decay * hidden, dh.sum(0), dy.T @ active + decay * out, dy.sum(0)]

    def train(self, epochs, rate=2e-3, batch=512, decay=1e-4):
        moments = [(np.zeros_like(p), np.zeros_like(p)) for p in self.params]
        scratch = [(np.empty_like(p), np.empty_like(p)) for p in self.params]
        rows = np.empty((batch, self.x.shape[1]), np.float32)
        steps = 0
        for epoch in range(epochs):
            step_rate = rate * 0.5 * (1 + np.cos(np.pi * epoch / epochs))
            order = self.rng.permutation(len(self.y))
            for start in range(0, len(order), batch):
                take = order[start:start + batch]
                x = np.take(self.x, take, 0, out=rows[:len(take)])
                grads = self._gradients(x, self.y[take], decay)
                steps += 1
                for p, g, (m, v), (a, b) in zip(self.params, grads, moments, scratch):
                    _adam_step(p, g, m, v, a, b, step_rate, steps)

    def rows(self):
        """(hidden rows over the raw features, output rows), bias last."""
        hidden, hidden_bias, out, out_bias = self.params
        raw = hidden / self.std
        hidden_rows = np.concatenate([raw, (hidden_bias - raw @ self.mean)[:, None]], 1)
        output_rows = np.concatenate([out, out_bias[:, None]], 1) * self.spread
        return hidden_rows.astype(np.float32), output_rows.astype(np.float32)


def _adam_step(p, g, m, v, a, b, rate, steps):
    """One Adam update of p by gradient g with moments m and v, in place;
    a and b are scratch arrays of p's shape."""
    np.multiply(g, 0.1, out=a)
    m *= 0.9
    m += a
    np.multiply(g, 0.001, out=a)
    a *= g
    v *= 0.999
    v += a
    np.divide(v, 1 - 0.999 ** steps, out=a)
    np.sqrt(a, out=a)
    a += 1e-8
    np.divide(m, 1 - 0.9 ** steps, out=b)
    b *= rate
    b /= a
    p -= b


def hidden_logits(output_rows, pre_activation):
    """The output logits of hidden-layer pre-activations (..., units)."""
    return np.maximum(pre_activation, 0) @ output_rows[:, :-1].T + output_rows[:, -1]
