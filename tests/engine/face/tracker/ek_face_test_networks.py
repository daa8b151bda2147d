"""Small face networks with exactly known outputs, for the network tests.

Every network takes one NCHW float input and gives outputs of chosen names,
each [1, N, 1, 1]:
- constant(values): a 1x1 convolution with zero weights and the values as
  biases, then a global maximum: exactly the values, whatever the input;
- mean(weights, biases): the same convolution with each weight spread over
  the input channels, then a global average: weight * (mean input value) + bias;
- integer(): an int32 output (input > input), for the element-type checks.
failing() makes a network whose runs fail.

    buffer = network('input_image', 3, 8, 8, [('boxes', constant([...])), ...])
"""

import struct

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

from xn_onnx_converter import convert


def constant(values):
    return ('constant', np.asarray(values, np.float32).ravel())


def mean(weights, biases=None):
    weights = np.asarray(weights, np.float32).ravel()
    biases = np.zeros_like(weights) if biases is None else np.asarray(biases, np.float32).ravel()
    return ('mean', weights, biases)


def integer():
    return ('integer',)


def network(input_name, channels, height, width, outputs, dynamic=False):
    """dynamic leaves the input's height and width unknown (-1)."""
    nodes, initializers, values = [], [], []
    for name, spec in outputs:
        if spec[0] == 'integer':
            nodes.append(helper.make_node('Greater', [input_name, input_name], [name]))
            values.append(helper.make_tensor_value_info(name, TensorProto.INT32, None))
            continue
        if spec[0] == 'constant':
            biases = spec[1]
            weights = np.zeros((biases.size, channels, 1, 1), np.float32)
            pool = 'GlobalMaxPool'
        else:
            biases = spec[2]
            weights = np.repeat((spec[1] / channels)[:, None], channels, 1)
            weights = weights.reshape(biases.size, channels, 1, 1).astype(np.float32)
            pool = 'GlobalAveragePool'
        initializers += [numpy_helper.from_array(weights, name + '/w'),
                         numpy_helper.from_array(biases, name + '/b')]
        nodes.append(helper.make_node('Conv', [input_name, name + '/w', name + '/b'],
                                      [name + '/conv'], kernel_shape=[1, 1]))
        nodes.append(helper.make_node(pool, [name + '/conv'], [name]))
        values.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, None))
    shape = [1, channels, None if dynamic else height, None if dynamic else width]
    graph = helper.make_graph(
        nodes, 'face test network',
        [helper.make_tensor_value_info(input_name, TensorProto.FLOAT, shape)], values,
        initializers)
    return convert(helper.make_model(graph, opset_imports=[helper.make_opsetid('', 11)]))


def failing(input_name, channels, height, width, output_names):
    """Outputs that reshape the input to a size it cannot have: the session is
    made, but it cannot be prepared, so every run fails."""
    nodes = [helper.make_node('Reshape', [input_name, 'shape'], [name]) for name in output_names]
    graph = helper.make_graph(
        nodes, 'failing face test network',
        [helper.make_tensor_value_info(input_name, TensorProto.FLOAT,
                                       [1, channels, height, width])],
        [helper.make_tensor_value_info(name, TensorProto.FLOAT, None) for name in output_names],
        [numpy_helper.from_array(np.array([7, 5], np.int64), 'shape')])
    return convert(helper.make_model(graph, opset_imports=[helper.make_opsetid('', 11)]))


def regions(input_name, channels, height, width, cols, rows, names, weight, biases,
            box_count=None):
    """A detector whose prior k scores weight * (mean input of grid cell k) +
    biases[k] as a face (0 as background), the cells of a cols x rows grid
    in row order; its box regressions are zeros, so every found face is its
    prior box. names: (box output, score output)."""
    cells = cols * rows
    box_count = cells if box_count is None else box_count
    box_name, score_name = names
    mix = np.zeros((2 * cells, cells, 1, 1), np.float32)
    for k in range(cells):
        mix[2 * k + 1, k] = weight
    bias = np.zeros(2 * cells, np.float32)
    bias[1::2] = np.asarray(biases, np.float32)
    initializers = [
        numpy_helper.from_array(np.full((1, channels, 1, 1), 1.0 / channels, np.float32), 'grey/w'),
        numpy_helper.from_array(np.zeros(1, np.float32), 'grey/b'),
        numpy_helper.from_array(np.array([1, cells, 1, 1], np.int64), 'flat/shape'),
        numpy_helper.from_array(mix, 'mix/w'), numpy_helper.from_array(bias, 'mix/b'),
        numpy_helper.from_array(np.zeros((4 * box_count, channels, 1, 1), np.float32), 'box/w'),
        numpy_helper.from_array(np.zeros(4 * box_count, np.float32), 'box/b')]
    nodes = [
        helper.make_node('Conv', [input_name, 'grey/w', 'grey/b'], ['grey'], kernel_shape=[1, 1]),
        helper.make_node('AveragePool', ['grey'], ['cells'],
                         kernel_shape=[height // rows, width // cols],
                         strides=[height // rows, width // cols]),
        helper.make_node('Reshape', ['cells', 'flat/shape'], ['flat']),
        helper.make_node('Conv', ['flat', 'mix/w', 'mix/b'], [score_name], kernel_shape=[1, 1]),
        helper.make_node('Conv', [input_name, 'box/w', 'box/b'], ['box/conv'], kernel_shape=[1, 1]),
        helper.make_node('GlobalMaxPool', ['box/conv'], [box_name])]
    graph = helper.make_graph(
        nodes, 'face region detector',
        [helper.make_tensor_value_info(input_name, TensorProto.FLOAT,
                                       [1, channels, height, width])],
        [helper.make_tensor_value_info(box_name, TensorProto.FLOAT, None),
         helper.make_tensor_value_info(score_name, TensorProto.FLOAT, None)],
        initializers)
    return convert(helper.make_model(graph, opset_imports=[helper.make_opsetid('', 11)]))


def emit_networks(buffers):
    """Each buffer as a little-endian int32 length and its bytes."""
    for buffer in buffers:
        emit(struct.pack('<i', len(buffer)) + buffer)  # noqa: F821 (given by the test prelude)
