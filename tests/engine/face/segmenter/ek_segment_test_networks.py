"""Segmentation packages over small networks with known outputs, for the
handle's tests. Every network takes one NCHW float image and gives, channels
last, two values per pixel: each an affine function of the pixel's own
normalised R, G, B (a 1 x 1 convolution), optionally through a sigmoid.

    emit_packages([package(pixelwise(128, 128, [[0, 0, 0], [0, 0, 0]],
                                     [0.4, 0.6]), mode=0), ...])
"""

import numpy as np
from onnx import TensorProto, helper, numpy_helper

from ek_face_test_networks import emit_networks
from ek_segment_package_writer import package_bytes
from xn_onnx_converter import convert

INPUT_NAME = 'image'
OUTPUT_NAME = 'mask'


def pixelwise(width, height, weights, biases, sigmoid=False, channels=3, outputs=2):
    """A network of input width x height whose output channel c is
    weights[c] . (R, G, B) + biases[c] at every pixel."""
    weights = np.asarray(weights, np.float32).reshape(outputs, channels, 1, 1)
    biases = np.asarray(biases, np.float32).ravel()
    nodes = [helper.make_node('Conv', [INPUT_NAME, 'w', 'b'],
                              ['affine' if sigmoid else OUTPUT_NAME], kernel_shape=[1, 1])]
    if sigmoid:
        nodes.append(helper.make_node('Sigmoid', ['affine'], [OUTPUT_NAME]))
    graph = helper.make_graph(
        nodes, 'segment test network',
        [helper.make_tensor_value_info(INPUT_NAME, TensorProto.FLOAT,
                                       [1, channels, height, width])],
        [helper.make_tensor_value_info(OUTPUT_NAME, TensorProto.FLOAT, None)],
        [numpy_helper.from_array(weights, 'w'), numpy_helper.from_array(biases, 'b')])
    return convert(helper.make_model(graph, opset_imports=[helper.make_opsetid('', 11)]),
                   channels_last_outputs=True)


def constant(side, values, **fields):
    """A package whose network gives the same two values at every pixel."""
    network = pixelwise(side, side, np.zeros((2, 3)), values)
    return package_bytes(model=network, input_name=INPUT_NAME, output_name=OUTPUT_NAME,
                         **fields)


def package(network, **fields):
    fields.setdefault('input_name', INPUT_NAME)
    fields.setdefault('output_name', OUTPUT_NAME)
    return package_bytes(model=network, **fields)


def emit_packages(packages):
    """Each package as a little-endian int32 length and its bytes, as the
    face test networks are emitted."""
    emit_networks(packages)
