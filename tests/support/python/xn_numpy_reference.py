"""numpy references for the inference runtime's tests: tensor geometry per
layout and the 4-channel packed layout, computed the plain way with arrays."""

import numpy as np

CHANNEL_LAST = ('NHWC', 'NHWCAlt')
CHANNEL_FIRST = ('NCHW', 'NC4HW4')


def nc4hw4_pack(nchw):
    """NC4HW4 memory of a [N, C, ...] array: channels in blocks of 4, each
    position holding the block's 4 values, padding channels zero."""
    n, c = nchw.shape[:2]
    blocks = (c + 3) // 4
    padded = np.zeros((n, blocks * 4) + nchw.shape[2:], dtype=nchw.dtype)
    padded[:, :c] = nchw
    area = int(np.prod(nchw.shape[2:], dtype=np.int64))
    grouped = padded.reshape(n, blocks, 4, area)
    return np.ascontiguousarray(grouped.transpose(0, 1, 3, 2)).reshape(-1)


def nc4hw4_unpack(memory, shape):
    """The [N, C, ...] array held in NC4HW4 memory of that shape."""
    n, c = shape[:2]
    blocks = (c + 3) // 4
    area = int(np.prod(shape[2:], dtype=np.int64))
    grouped = memory.reshape(n, blocks, area, 4).transpose(0, 1, 3, 2)
    return grouped.reshape((n, blocks * 4) + tuple(shape[2:]))[:, :c].copy()


def stored_shape(shape, layout):
    """The extents as memory holds them: NC4HW4 rounds the channels up to 4."""
    stored = list(shape)
    if layout == 'NC4HW4' and len(stored) > 1:
        stored[1] = (stored[1] + 3) // 4 * 4
    return stored


def geometry(shape, layout, element_bytes):
    """(byte size, element count, strides in elements) of a tensor."""
    memory = np.zeros(stored_shape(shape, layout), dtype=np.dtype('u%d' % element_bytes))
    strides = [s // element_bytes for s in memory.strides]
    # numpy gives zero-length arrays strides of their own; count through the extents.
    if memory.size == 0:
        strides = [int(np.prod(memory.shape[i + 1:], dtype=np.int64))
                   for i in range(len(shape))]
    return memory.nbytes, memory.size, strides


def reordered_extents(shape, source_layout, layout):
    """The extents of a tensor made from a source in another layout group."""
    axes = list(range(len(shape)))
    if len(shape) > 3 and source_layout in CHANNEL_LAST and layout in CHANNEL_FIRST:
        axes = [0, len(shape) - 1] + axes[1:-1]
    elif len(shape) > 3 and source_layout in CHANNEL_FIRST and layout in CHANNEL_LAST:
        axes = [0] + axes[2:] + [1]
    return list(np.empty(shape, dtype=np.uint8).transpose(axes).shape)
