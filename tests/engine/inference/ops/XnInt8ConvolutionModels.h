#pragma once

// Python for single int8 convolution models: int8 input 'x' (NCHW, handed
// over as bytes) packed, ConvInt8 (513) or DepthwiseConvInt8 (515), output
// 'y' unpacked, with an integer numpy reference: 64-bit sums of the taps
// inside the input plus the bias, float32(sum) * scale in float32, plus 0.5
// with the value's sign, truncated, saturated to [lowest, 127], ReLU after.
// Inputs and weights are random with 127, -127 and -128 among them; the
// scales spread the results over the int8 range, and the biases of the
// first four channels put one output exactly on -127.5, 127.5, 2.5 and -2.5.
inline const char* XnInt8ConvolutionModels()
{
    return R"(
CONV_INT8, DEPTHWISE_INT8 = 513, 515
EXTREMES = np.array([127, -127, -128], np.int8)
HALVES = [-127.5, 127.5, 2.5, -2.5]

def with_extremes(rng, shape):
    values = rng.integers(-128, 128, shape).astype(np.int8)
    flat = values.reshape(-1)
    flat[rng.choice(flat.size, min(flat.size, 9), replace=False)] = np.resize(EXTREMES, min(flat.size, 9))
    return values

def int8_sums(x, w, stride, dilation, pad, out, depthwise):
    n, ic, ih, iw = x.shape
    oc, _, kh, kw = w.shape
    sums = np.zeros((n, oc) + tuple(out), np.int64)
    for r in range(kh):
        for q in range(kw):
            rows = np.arange(out[0]) * stride[0] - pad[0] + r * dilation[0]
            cols = np.arange(out[1]) * stride[1] - pad[1] + q * dilation[1]
            inside = ((rows >= 0) & (rows < ih))[:, None] & ((cols >= 0) & (cols < iw))[None, :]
            patch = x.astype(np.int64)[:, :, np.clip(rows, 0, ih - 1)][:, :, :, np.clip(cols, 0, iw - 1)] * inside
            tap = w[:, :, r, q].astype(np.int64)
            if depthwise:
                sums += patch * tap[:, 0].reshape(1, -1, 1, 1)
            else:
                sums += np.einsum('nchw,oc->nohw', patch, tap)
    return sums

def requantize(totals, scale, lowest, relu):
    v = totals.astype(np.float32) * scale.astype(np.float32).reshape(1, -1, 1, 1)
    r = np.trunc(v + np.copysign(np.float32(0.5), v)).astype(np.float32)
    y = np.clip(r, lowest, 127).astype(np.int8)
    return np.maximum(y, 0) if relu else y

def int8_case(x_shape, oc, kernel=(1, 1), stride=(1, 1), dilation=(1, 1), pad=(0, 0),
              relu=False, relu6=False, depthwise=False, seed=0, same=False, short=None,
              input_count=None, label=''):
    """kernel, stride, dilation, pad as (y, x). `short` names a list to cut one value from."""
    rng = np.random.default_rng(seed)
    x = with_extremes(rng, x_shape)
    w = with_extremes(rng, (oc, 1 if depthwise else x_shape[1]) + tuple(kernel))
    span = [(k - 1) * d + 1 for k, d in zip(kernel, dilation)]
    if same:
        out = [(e + s - 1) // s for e, s in zip(x_shape[2:], stride)]
        pad = [int((s * (o - 1) + sp - e) / 2) for s, o, sp, e in zip(stride, out, span, x_shape[2:])]
    else:
        out = [(e + 2 * p - sp) // s + 1 for e, p, sp, s in zip(x_shape[2:], pad, span, stride)]
    sums = int8_sums(x, w, stride, dilation, pad, out, depthwise)
    taps = w[0].size
    scale = (rng.uniform(0.3, 1.5, oc) * 90 / (5461 * np.sqrt(taps))).astype(np.float32)
    bias = rng.integers(-20000, 20000, oc).astype(np.int64)
    for c, half in enumerate(HALVES[:oc]):
        scale[c] = np.float32(2.0 ** -12)
        bias[c] = int(half * 4096) - sums[0, c, 0, 0]
    bias = bias.astype(np.int32)
    lowest = -128 if depthwise else -127
    y = requantize(sums + bias.reshape(1, -1, 1, 1), scale, lowest, relu or relu6)
    lists = dict(weights=w.reshape(-1), biases=bias, weight_scales=scale)
    if short:
        lists[short] = lists[short][:-1]
    geometry = Table('XnConvolutionGeometry', kernel_x=kernel[1], kernel_y=kernel[0],
                     stride_x=stride[1], stride_y=stride[0], dilate_x=dilation[1],
                     dilate_y=dilation[0], pad_x=pad[1], pad_y=pad[0], pad_mode=2 if same else 0,
                     output_count=oc, relu=relu, relu6=relu6,
                     input_count=x_shape[1] if input_count is None else input_count)
    params = Table('XnConvolutionParams', geometry=geometry,
                   int8_quant=Table('XnInt8QuantParams', **lists))
    ops = [op(34, None, [0], name='x', params=Table('XnInputParams', dims=i32(*x_shape), data_type=6,
                                                   data_format=0)),
           op(129, [0], [1], name='pack', params=Table('XnTensorConvertParams', destination_format=2)),
           op(DEPTHWISE_INT8 if depthwise else CONV_INT8, [1], [2], name='conv', params=params),
           op(129, [2], [3], name='unpack', params=Table('XnTensorConvertParams', destination_format=0))]
    buffer = model_buffer(ops, ['x', 'x#packed', 'y#packed', 'y'], ['y'])
    return case(buffer, [('x', x.view(np.uint8))], [('y', y.view(np.uint8))],
                label=label or f'{x_shape} -> {oc} kernel {kernel} stride {stride} dilation {dilation}')
)";
}
