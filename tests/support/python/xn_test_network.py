"""A small image network made with onnx.helper and random weights, with its
float64 numpy forward pass, for end-to-end runs of the operators:

    3x3 stride 2 + ReLU6 -> depthwise 3x3 + ReLU -> 1x1 expand + ReLU ->
    1x1 project, + the depthwise output -> 2x2 max pooling ->
    3x3 (Winograd-sized) + ReLU -> global average pooling -> 1x1 classifier
    -> Softmax over the classes

    model, weights = network(seed)
    y = forward(x, weights)      # x: N x 3 x H x W
"""

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

INPUT_SHAPE = (1, 3, 97, 65)
CLASSES = 10

# name: (output channels, input channels per group, kernel, stride, pad, group)
LAYERS = {
    'stem': (16, 3, 3, 2, 1, 1),
    'depthwise': (16, 1, 3, 1, 1, 16),
    'expand': (48, 16, 1, 1, 0, 1),
    'project': (16, 48, 1, 1, 0, 1),
    'wide': (32, 16, 3, 1, 1, 1),
    'classifier': (CLASSES, 32, 1, 1, 0, 1),
}


def network(seed=0):
    rng = np.random.default_rng(seed)
    weights = {}
    for name, (oc, ic, k, _, _, _) in LAYERS.items():
        scale = np.sqrt(2.0 / (ic * k * k))
        weights[name + '.w'] = (rng.standard_normal((oc, ic, k, k)) * scale).astype(np.float32)
        weights[name + '.b'] = (rng.standard_normal(oc) * 0.1).astype(np.float32)
    weights['zero'] = np.array(0, np.float32)
    weights['six'] = np.array(6, np.float32)

    def conv(name, source, target):
        _, _, k, stride, pad, group = LAYERS[name]
        return helper.make_node('Conv', [source, name + '.w', name + '.b'], [target], name=name,
                                strides=[stride] * 2, pads=[pad] * 4, group=group)

    nodes = [
        conv('stem', 'x', 'stem'),
        helper.make_node('Clip', ['stem', 'zero', 'six'], ['stem6'], name='relu6'),
        conv('depthwise', 'stem6', 'dw'),
        helper.make_node('Relu', ['dw'], ['dwr'], name='dw relu'),
        conv('expand', 'dwr', 'expanded'),
        helper.make_node('Relu', ['expanded'], ['expandedr'], name='expand relu'),
        conv('project', 'expandedr', 'projected'),
        helper.make_node('Add', ['projected', 'dwr'], ['residual'], name='residual'),
        helper.make_node('MaxPool', ['residual'], ['pooled'], name='pool', kernel_shape=[2, 2],
                         strides=[2, 2]),
        conv('wide', 'pooled', 'wide'),
        helper.make_node('Relu', ['wide'], ['wider'], name='wide relu'),
        helper.make_node('GlobalAveragePool', ['wider'], ['features'], name='average'),
        conv('classifier', 'features', 'logits'),
        helper.make_node('Softmax', ['logits'], ['y'], name='softmax', axis=1),
    ]
    graph = helper.make_graph(
        nodes, 'network', [helper.make_tensor_value_info('x', TensorProto.FLOAT, INPUT_SHAPE)],
        [helper.make_tensor_value_info('y', TensorProto.FLOAT, (INPUT_SHAPE[0], CLASSES, 1, 1))],
        [numpy_helper.from_array(value, name) for name, value in weights.items()])
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid('', 11)])
    onnx.checker.check_model(model)
    return model, weights


def _conv(x, w, b, stride, pad, group):
    n, c, h, width = x.shape
    oc, per_group, k, _ = w.shape
    padded = np.zeros((n, c, h + 2 * pad, width + 2 * pad))
    padded[:, :, pad:pad + h, pad:pad + width] = x
    oh, ow = (h + 2 * pad - k) // stride + 1, (width + 2 * pad - k) // stride + 1
    y = np.zeros((n, oc, oh, ow))
    outputs_per_group = oc // group
    for r in range(k):
        for q in range(k):
            patch = padded[:, :, r:r + stride * (oh - 1) + 1:stride, q:q + stride * (ow - 1) + 1:stride]
            for g in range(group):
                inputs = patch[:, g * per_group:(g + 1) * per_group]
                taps = w[g * outputs_per_group:(g + 1) * outputs_per_group, :, r, q]
                y[:, g * outputs_per_group:(g + 1) * outputs_per_group] += np.einsum(
                    'nchw,oc->nohw', inputs, taps)
    return y + b.reshape(1, -1, 1, 1)


def forward(x, weights):
    def conv(name, source):
        _, _, _, stride, pad, group = LAYERS[name]
        return _conv(source, weights[name + '.w'].astype(np.float64),
                     weights[name + '.b'].astype(np.float64), stride, pad, group)

    h = np.clip(conv('stem', x.astype(np.float64)), 0, 6)
    dw = np.maximum(conv('depthwise', h), 0)
    h = conv('project', np.maximum(conv('expand', dw), 0)) + dw
    n, c, height, width = h.shape
    h = h[:, :, :height // 2 * 2, :width // 2 * 2].reshape(n, c, height // 2, 2, width // 2, 2)
    h = h.max(axis=(3, 5))
    h = np.maximum(conv('wide', h), 0)
    h = h.mean(axis=(2, 3), keepdims=True)
    logits = conv('classifier', h)
    e = np.exp(logits - logits.max(axis=1, keepdims=True))
    return e / e.sum(axis=1, keepdims=True)
