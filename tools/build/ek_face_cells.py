"""The crop networks' first layers on many crops at once, in numpy: grey,
gradient energy max-pooled into cells and the cells' pooled, normalised
banks. The values are those NumpyLayers computes for the layers the
networks record (ek_face_crop_training), but for rounding, by a shorter
route that takes two fifths of the time:

- gradient_energy's fourteen channels are seven signed responses, each
  rectified both ways, and the largest rectified value over a cell is the
  rectified largest (or least) response. So the seven responses are
  computed, a few crops at a time while their unfolded windows are still
  in the cache, and pooled before they are rectified.
- Average pooling over disjoint squares sums strided views instead of
  reducing small inner axes, which numpy does slowly.
"""
import numpy as np

import ek_face_layers as layers_

_LUMA = np.array([0.299, 0.587, 0.114], np.float32)
# Crops unfolded at a time: their 25 shifted copies fit in the cache.
_CHUNK = 8


def grey(crops):
    """The luma (N, H, W) of RGB crops (N, H, W, 3), 0 to 255."""
    return crops.astype(np.float32) @ _LUMA


def gradient_cells(grey_crops, cell):
    """gradient_energy max-pooled into cells of `cell` pixels: (N, CHANNELS,
    H / cell, W / cell) of grey crops (N, H, W)."""
    kernels, biases = layers_.signed_responses()
    weights = kernels.reshape(len(kernels), -1)
    taps = kernels.shape[-1]
    pad = taps // 2
    count, height, width = grey_crops.shape
    padded = np.pad(grey_crops, ((0, 0), (pad, pad), (pad, pad)))
    rows, cols = height // cell, width // cell
    out = np.empty((count, len(kernels), 2, rows, cols), np.float32)
    s = padded.strides
    for start in range(0, count, _CHUNK):
        part = padded[start:start + _CHUNK]
        n = len(part)
        windows = np.lib.stride_tricks.as_strided(part, (taps, taps, n, height, width),
                                                  (s[1], s[2], s[0], s[1], s[2]))
        responses = weights @ np.ascontiguousarray(windows).reshape(taps * taps, -1)
        responses = responses.reshape(len(kernels), n, rows, cell, cols, cell)
        high = responses[:, :, :, 0, :, 0].copy()
        low = high.copy()
        for i in range(cell):
            for j in range(cell):
                np.maximum(high, responses[:, :, :, i, :, j], out=high)
                np.minimum(low, responses[:, :, :, i, :, j], out=low)
        high += biases[:, None, None, None]
        low += biases[:, None, None, None]
        out[start:start + n, :, 0] = np.maximum(high, 0).transpose(1, 0, 2, 3)
        out[start:start + n, :, 1] = np.maximum(-low, 0).transpose(1, 0, 2, 3)
    return out.reshape(count, layers_.CHANNELS, rows, cols)


def block_mean(x, size):
    """The mean of each disjoint size x size square of x (N, C, H, W): rows
    summed, then columns."""
    rows = x[:, :, ::size].copy()
    for i in range(1, size):
        rows += x[:, :, i::size]
    total = rows[:, :, :, ::size].copy()
    for j in range(1, size):
        total += rows[:, :, :, j::size]
    return total * np.float32(1.0 / (size * size))


def energy(cells):
    """The crops' mean gradient energy (N, 1, 1, 1): energy_sum averaged over
    the cells."""
    gradients = layers_.GRADIENT_CHANNELS
    return cells[:, :gradients].sum((1, 2, 3), dtype=np.float32).reshape(-1, 1, 1, 1) * \
        np.float32(1.0 / (cells.shape[2] * cells.shape[3]))


def normalised(banks, crop_energy):
    """Flattened banks (N, C, G, G), all but the two grey channels divided
    by the crop's energy plus the floor (ek_face_layers.normalised)."""
    out = banks.reshape(len(banks), layers_.CHANNELS, -1).copy()
    out[:, :-2] /= crop_energy.reshape(-1, 1, 1) + np.float32(layers_.ENERGY_FLOOR)
    return out.reshape(len(banks), -1)
