"""Single-op test cases for the inference operators: a model buffer, the
input arrays by tensor name and the expected output arrays, written to
standard output in the form tests/support/XnOpCases.h reads, and numpy
references that follow the operators' stated arithmetic.

    emit_cases([case(buffer, inputs=[('x', x)], outputs=[('y', y)])])
"""

import sys

import numpy as np

FLOAT, INT32, UINT8 = 0, 1, 2
_CODES = {np.dtype(np.float32): FLOAT, np.dtype(np.int32): INT32, np.dtype(np.uint8): UINT8}


class Expected:
    """An expected output: its extents and flat data (packed memory may
    hold more values than the extents count)."""

    def __init__(self, shape, data):
        self.shape = list(shape)
        self.data = np.ascontiguousarray(data).reshape(-1)


def case(buffer, inputs, outputs, tolerance=0.0, label=''):
    """tolerance 0: bit-exact (NaN matches NaN); else the largest difference,
    relative for expected values above 1 in magnitude."""
    return (buffer, inputs, outputs, tolerance, label)


def _write(data):
    sys.stdout.buffer.write(data)


def _ints(*values):
    _write(np.array(values, dtype=np.int32).tobytes())


def _text(text):
    raw = text.encode()
    _ints(len(raw))
    _write(raw)


def _array(name, shape, data):
    _text(name)
    _ints(_CODES[data.dtype], len(shape), *shape, data.size)
    _write(data.tobytes())


def emit_cases(cases):
    _ints(len(cases))
    for buffer, inputs, outputs, tolerance, label in cases:
        _text(label)
        _ints(len(buffer))
        _write(buffer)
        _write(np.array([tolerance], dtype=np.float32).tobytes())
        _ints(len(inputs))
        for name, array in inputs:
            array = np.ascontiguousarray(array)
            _array(name, array.shape, array.reshape(-1))
        _ints(len(outputs))
        for name, value in outputs:
            if not isinstance(value, Expected):
                value = Expected(value.shape, value)
            _array(name, value.shape, value.data)


# ---- Pooling: one 2-D plane per channel, as the operator walks it.

def pool_plane(plane, out_h, out_w, kernel, stride, pad, average, exclude_padding):
    """Maximum: every window position clamped into the plane; average: the
    real cells summed rows outer, columns inner, times 1/divisor in float32."""
    h, w = plane.shape
    kh, kw = kernel
    sy, sx = stride
    py, px = pad
    out = np.empty((out_h, out_w), dtype=np.float32)
    for oy in range(out_h):
        for ox in range(out_w):
            y0, x0 = oy * sy - py, ox * sx - px
            if not average:
                best = np.float32(-3.4028235e38)
                for ky in range(kh):
                    for kx in range(kw):
                        y = min(max(y0 + ky, 0), h - 1)
                        x = min(max(x0 + kx, 0), w - 1)
                        best = max(best, plane[y, x])
                out[oy, ox] = best
                continue
            total = np.float32(0)
            for y in range(max(y0, 0), min(y0 + kh, h)):
                for x in range(max(x0, 0), min(x0 + kw, w)):
                    total = np.float32(total + plane[y, x])
            inside_y0, inside_y1 = max(y0, 0), min(y0 + kh, h)
            inside_x0, inside_x1 = max(x0, 0), min(x0 + kw, w)
            if exclude_padding:
                divisor = max(0, inside_y1 - inside_y0) * max(0, inside_x1 - inside_x0)
            else:
                divisor = (min(w + px, x0 + kw) - x0) * (min(h + py, y0 + kh) - y0)
            out[oy, ox] = 0 if divisor <= 0 else total * (np.float32(1) / np.float32(divisor))
    return out


def pool(nchw, out_h, out_w, kernel, stride, pad, average, exclude_padding):
    n, c = nchw.shape[:2]
    out = np.empty((n, c, out_h, out_w), dtype=np.float32)
    for b in range(n):
        for ch in range(c):
            out[b, ch] = pool_plane(nchw[b, ch], out_h, out_w, kernel, stride, pad, average,
                                    exclude_padding)
    return out
