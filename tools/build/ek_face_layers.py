"""The face networks' layers, written once and run two ways: OnnxLayers
records them as an ONNX graph for the model converter, NumpyLayers computes
them on a batch of images (N, C, H, W) with the runtime's semantics, so that
the heads are fitted on exactly the features the engine will compute.

Only ops the converter takes are used: Conv (1x1 heads included), average
pooling whose border windows count real cells only, ReLU, Add, Min, Div,
Mul (broadcasting as numpy does), Reshape, Transpose and Softmax.
"""
import numpy as np
from onnx import TensorProto, helper, numpy_helper


class OnnxLayers:
    def __init__(self, input_name, channels, height, width):
        self.nodes, self.initializers, self.outputs = [], [], []
        self.input = helper.make_tensor_value_info(input_name, TensorProto.FLOAT,
                                                   [1, channels, height, width])
        self.input_name = input_name
        self._count = 0

    def _name(self, kind):
        self._count += 1
        return '%s_%d' % (kind, self._count)

    def _constant(self, array, kind):
        name = self._name(kind)
        self.initializers.append(numpy_helper.from_array(np.asarray(array, np.float32), name))
        return name

    def conv(self, x, weights, biases, stride=1, pads=0, dilation=1, output=None):
        output = output or self._name('conv')
        self.nodes.append(helper.make_node(
            'Conv', [x, self._constant(weights, 'w'), self._constant(biases, 'b')], [output],
            kernel_shape=list(weights.shape[2:]), strides=[stride, stride],
            pads=[pads] * 4, dilations=[dilation, dilation]))
        return output

    def pool(self, x, kernel, stride, pads=0):
        output = self._name('pool')
        self.nodes.append(helper.make_node('AveragePool', [x], [output],
                                           kernel_shape=[kernel, kernel], strides=[stride, stride],
                                           pads=[pads] * 4))
        return output

    def block_mean(self, x, height, width):
        """The mean of each height x width block (disjoint blocks)."""
        output = self._name('pool')
        self.nodes.append(helper.make_node('AveragePool', [x], [output],
                                           kernel_shape=[height, width], strides=[height, width]))
        return output

    def max_pool(self, x, kernel, stride):
        output = self._name('max')
        self.nodes.append(helper.make_node('MaxPool', [x], [output], kernel_shape=[kernel, kernel],
                                           strides=[stride, stride]))
        return output

    def unfold(self, x, channels, kernel, stride=1, pads=0, dilation=1):
        """Every position of a kernel window as channels of its own (a fixed
        convolution with one-hot weights): a 1x1 head over it sees the window."""
        weights = np.zeros((channels * kernel * kernel, channels, kernel, kernel), np.float32)
        for c in range(channels):
            for i in range(kernel):
                for j in range(kernel):
                    weights[(c * kernel + i) * kernel + j, c, i, j] = 1.0
        return self.conv(x, weights, np.zeros(len(weights), np.float32), stride, pads, dilation)

    def relu(self, x):
        output = self._name('relu')
        self.nodes.append(helper.make_node('Relu', [x], [output]))
        return output

    def add(self, a, b, output=None):
        output = output or self._name('add')
        self.nodes.append(helper.make_node('Add', [a, b], [output]))
        return output

    def min(self, a, b):
        output = self._name('min')
        self.nodes.append(helper.make_node('Min', [a, b], [output]))
        return output

    def div(self, a, b):
        output = self._name('div')
        self.nodes.append(helper.make_node('Div', [a, b], [output]))
        return output

    def mul(self, a, b):
        output = self._name('mul')
        self.nodes.append(helper.make_node('Mul', [a, b], [output]))
        return output

    def reshape(self, x, shape, output=None):
        output = output or self._name('reshape')
        name = self._name('shape')
        self.initializers.append(numpy_helper.from_array(np.asarray(shape, np.int64), name))
        self.nodes.append(helper.make_node('Reshape', [x, name], [output]))
        return output

    def transpose(self, x, perm, output=None):
        output = output or self._name('transpose')
        self.nodes.append(helper.make_node('Transpose', [x], [output], perm=list(perm)))
        return output

    def softmax(self, x, axis, output=None):
        output = output or self._name('softmax')
        self.nodes.append(helper.make_node('Softmax', [x], [output], axis=axis))
        return output

    def output(self, name):
        self.outputs.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, None))

    def model(self):
        graph = helper.make_graph(self.nodes, 'face network', [self.input], self.outputs,
                                  self.initializers)
        return helper.make_model(graph, opset_imports=[helper.make_opsetid('', 11)])


def _pad(x, pads, value=0.0):
    if not pads:
        return x
    return np.pad(x, ((0, 0), (0, 0), (pads, pads), (pads, pads)), constant_values=value)


def _windows(x, kernel, stride, dilation):
    """(N, C, kh, kw, OH, OW) views of the kernel windows of padded x."""
    n, c, h, w = x.shape
    span = (kernel - 1) * dilation + 1
    oh, ow = (h - span) // stride + 1, (w - span) // stride + 1
    s = x.strides
    return np.lib.stride_tricks.as_strided(
        x, (n, c, kernel, kernel, oh, ow),
        (s[0], s[1], s[2] * dilation, s[3] * dilation, s[2] * stride, s[3] * stride))


class NumpyLayers:
    """The same ops on float32 batches; names are arrays."""

    def conv(self, x, weights, biases, stride=1, pads=0, dilation=1, output=None):
        weights = np.asarray(weights, np.float32)
        outputs, kernel = weights.shape[0], weights.shape[2]
        windows = _windows(_pad(x, pads), kernel, stride, dilation)
        n, _, _, _, oh, ow = windows.shape
        patches = np.ascontiguousarray(windows).reshape(n, -1, oh * ow)
        out = np.matmul(weights.reshape(outputs, -1), patches).reshape(n, outputs, oh, ow)
        return out + np.asarray(biases, np.float32)[None, :, None, None]

    def pool(self, x, kernel, stride, pads=0):
        n, c, h, w = x.shape
        if kernel == stride and not pads and h % kernel == 0 and w % kernel == 0:
            return x.reshape(n, c, h // kernel, kernel, w // kernel, kernel).mean((3, 5))
        sums = _windows(_pad(x, pads), kernel, stride, 1).sum((2, 3))
        ones = np.ones((1, 1) + x.shape[2:], np.float32)
        counts = _windows(_pad(ones, pads), kernel, stride, 1).sum((2, 3))
        return (sums / counts).astype(np.float32)

    def block_mean(self, x, height, width):
        n, c, h, w = x.shape
        return x.reshape(n, c, h // height, height, w // width, width).mean((3, 5))

    def max_pool(self, x, kernel, stride):
        n, c, h, w = x.shape
        if kernel == stride and h % kernel == 0 and w % kernel == 0:
            # The maximum of the strided views of each window position: the
            # same values as a reduction over the window, many times faster
            # than numpy's reduction over small inner axes.
            out = x[:, :, ::kernel, ::kernel].copy()
            for i in range(kernel):
                for j in range(kernel):
                    np.maximum(out, x[:, :, i::kernel, j::kernel], out=out)
            return out
        return _windows(x, kernel, stride, 1).max((2, 3))

    def unfold(self, x, channels, kernel, stride=1, pads=0, dilation=1):
        windows = _windows(_pad(x, pads), kernel, stride, dilation)
        n, c, _, _, oh, ow = windows.shape
        return np.ascontiguousarray(windows).reshape(n, c * kernel * kernel, oh, ow)

    def relu(self, x):
        return np.maximum(x, 0.0)

    def add(self, a, b, output=None):
        return a + b

    def min(self, a, b):
        return np.minimum(a, b)

    def div(self, a, b):
        return a / b

    def mul(self, a, b):
        return a * b

    def reshape(self, x, shape, output=None):
        return x.reshape((x.shape[0],) + tuple(shape[1:]))

    def transpose(self, x, perm, output=None):
        return x.transpose(perm)

    def softmax(self, x, axis, output=None):
        e = np.exp(x - x.max(axis, keepdims=True))
        return e / e.sum(axis, keepdims=True)

    def output(self, name):
        pass


# Added to the window's mean gradient energy before dividing by it, so that
# flat regions (borders, letterbox bands) stay near zero.
ENERGY_FLOOR = 4.0


def input_grey(layers, x, channels, mean, scale):
    """The network input, normalised as (pixel - mean) * scale, turned back
    into grey pixels (0 to 255): luma of colour inputs."""
    weights = (np.array([0.299, 0.587, 0.114], np.float32) if channels == 3
               else np.ones(1, np.float32))
    offset = float(weights.sum()) * mean
    return layers.conv(x, (weights / scale).reshape(1, channels, 1, 1), [offset])


CHANNELS = 14
# The first channels of gradient_energy, the signed gradients.
GRADIENT_CHANNELS = 8


def _gaussian(sigma, radius=2):
    t = np.arange(-radius, radius + 1, dtype=np.float64)
    g = np.exp(-t ** 2 / (2 * sigma ** 2))
    g = np.outer(g, g)
    return g / g.sum()


def _energy_weights():
    """gradient_energy's kernels (14, 1, 5, 5) and biases: each response,
    then its negation."""
    gx = np.array([[-1, 0, 1], [-2, 0, 2], [-1, 0, 1]], np.float32) / 8.0
    d1 = np.array([[-2, -1, 0], [-1, 0, 1], [0, 1, 2]], np.float32) / 8.0
    kernels = [np.pad(k, 1) for k in (gx, gx.T, d1, d1[:, ::-1])]
    kernels += [_gaussian(0.7) - _gaussian(1.4), _gaussian(1.0) - _gaussian(2.0)]
    weights = np.zeros((CHANNELS, 1, 5, 5), np.float32)
    for k, kernel in enumerate(kernels):
        weights[2 * k, 0], weights[2 * k + 1, 0] = kernel, -kernel
    weights[12, 0, 2, 2], weights[13, 0, 2, 2] = 1.0 / 128, -1.0 / 128
    biases = np.zeros(CHANNELS, np.float32)
    biases[12], biases[13] = -1.0, 1.0
    return weights, biases


def signed_responses():
    """The seven responses whose two signs, each rectified, are
    gradient_energy's channels: kernels (7, 1, 5, 5) and biases (7)."""
    weights, biases = _energy_weights()
    return weights[::2], biases[::2]


def gradient_energy(layers, grey):
    """Fourteen rectified channels: the signed gradient across four
    directions and two centre-surround (blob) responses, each sign its own
    channel, then the grey level above and below mid-grey."""
    return layers.relu(layers.conv(grey, *_energy_weights(), pads=2))


def normalised(layers, bank, size, energy):
    """The bank's gradient and blob channels divided by the gradient energy
    of its window, so that contrast no longer matters; its grey channels
    (the last two) divided by 1."""
    plain = size * 2 // CHANNELS
    weights = np.ones((size, 1, 1, 1), np.float32)
    biases = np.full(size, ENERGY_FLOOR, np.float32)
    weights[size - plain:], biases[size - plain:] = 0.0, 1.0
    return layers.div(bank, layers.conv(energy, weights, biases))


def energy_sum(layers, energy):
    """The summed gradient channels of `gradient_energy` (one channel)."""
    weights = np.zeros((1, CHANNELS, 1, 1), np.float32)
    weights[0, :GRADIENT_CHANNELS] = 1.0
    return layers.conv(energy, weights, [0.0])


def rows_over(layers, x, rows):
    """A 1x1 convolution of x (1, inputs, 1, 1) by weight rows (outputs x
    (inputs + 1), bias last)."""
    return layers.conv(x, rows[:, :-1, None, None], rows[:, -1])


def head(layers, banks, weights, output=None):
    """A 1x1 convolution over each bank with its slice of the weight rows
    (outputs x (features + 1), bias last), summed: a linear head over the
    banks' features taken together."""
    outputs = weights.shape[0]
    parts, start = [], 0
    for bank, size in banks:
        last = len(parts) == len(banks) - 1
        block = weights[:, start:start + size].reshape(outputs, size, 1, 1)
        biases = weights[:, -1] if last else np.zeros(outputs, np.float32)
        parts.append(layers.conv(bank, block, biases, output=output if len(banks) == 1 else None))
        start += size
    total = parts[0]
    for k, part in enumerate(parts[1:]):
        total = layers.add(total, part, output if k == len(parts) - 2 else None)
    return total
