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


def nhwc_from_nchw(nchw):
    """The channel-last memory of a [N, C, ...] array."""
    axes = [0] + list(range(2, nchw.ndim)) + [1]
    return np.ascontiguousarray(nchw.transpose(axes)).reshape(-1)


EXP_CLAMP = np.float32(87)
EXP_COEFFICIENTS = np.array([0x3C088889, 0x3D2AAAAB, 0x3E2AAAAB], dtype=np.uint32).view(np.float32)


def _exp_polynomial(r):
    c5, c4, c3 = EXP_COEFFICIENTS
    one, half = np.float32(1), np.float32(0.5)
    return ((((r * c5 + c4) * r + c3) * r + half) * r + one) * r + one


def exp_neg(src):
    """exp(-src) in float32, operation by operation as the kernel computes it:
    4-lane rule (nearest n, exponent-bit scaling) for the first len // 4 * 4
    values, scalar rule (truncated n, multiplied by 2^n) for the rest."""
    src = np.asarray(src, dtype=np.float32)
    ln2 = np.log(np.float32(2))
    inv_ln2 = np.float32(1) / ln2
    x = np.minimum(np.maximum(-src, -EXP_CLAMP), EXP_CLAMP)
    vectors = len(src) // 4 * 4
    out = np.empty_like(src)

    xv = x[:vectors]
    n = np.rint(xv * inv_ln2).astype(np.int32)
    p = _exp_polynomial(xv - n.astype(np.float32) * ln2)
    out[:vectors] = (p.view(np.int32) + (n << 23)).view(np.float32)

    xs = x[vectors:]
    n = np.trunc(xs / ln2).astype(np.int32)
    p = _exp_polynomial(xs - n.astype(np.float32) * ln2)
    out[vectors:] = p * ((n + 127) << 23).astype(np.int32).view(np.float32)
    return out


def quantize_int8(src, scale, lower, upper):
    """Blocks of 4 floats times the 4 scales, rounded half away from zero,
    saturated to int16 then int8, clamped to [lower, upper]."""
    t = np.asarray(src, dtype=np.float32).reshape(-1, 4) * np.asarray(scale, dtype=np.float32)
    t = t + np.copysign(np.float32(0.5), t)
    q = np.clip(np.trunc(t).astype(np.int64), -32768, 32767)
    q = np.clip(q, -128, 127)
    return np.minimum(np.maximum(q, lower), upper).astype(np.int8).reshape(-1)


def tile_source(matrix, stride):
    """The left matrix (columns x l) stored NC4HW4 along l with `stride`
    positions per block of 4 k: element (x, k) at ((k // 4) * stride + x) * 4 + k % 4."""
    columns, l = matrix.shape
    src = np.zeros(((l + 3) // 4, stride, 4), dtype=np.float32)
    for k in range(l):
        src[k // 4, :columns, k % 4] = matrix[:, k]
    return src.reshape(-1)


def tile_pack(matrix):
    """12-column tiles of l rows, then the remaining columns as l rows."""
    full = matrix.shape[0] // 12 * 12
    parts = [matrix[t:t + 12].T.reshape(-1) for t in range(0, full, 12)]
    return np.concatenate(parts + [matrix[full:].T.reshape(-1)])


def tile_multiply(matrix, b_blocks, post=None, bias=None):
    """C[y][x][j] = sum over k in order of A(x, k) * B[y][k][j] in float32,
    then the optional post step; shape (blocks, columns, 4)."""
    acc = matrix[None, :, 0, None] * b_blocks[:, None, 0, :]
    for k in range(1, matrix.shape[1]):
        acc = acc + matrix[None, :, k, None] * b_blocks[:, None, k, :]
    if post is not None:
        if bias is not None:
            acc = acc + bias.reshape(-1, 1, 4)
        acc = np.minimum(np.maximum(acc, post[2]), post[3])
    return acc.astype(np.float32)
