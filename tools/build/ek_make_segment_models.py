#!/usr/bin/env python3
"""Trains the engine's segmentation networks on synthetic scenes and writes
them as segmentation model packages:

    ek_make_segment_models.py --output DIR [--report FILE]

writes DIR/person.xsseg and DIR/sky.xsseg. Each network takes a square
NCHW image of SIDE pixels normalised to -1..1 and gives, channels last, the
probability of the region and its complement per pixel. Its features are
the pixel's colour, local means over 5, 17 and 33 pixels and local
variances over 5 and 17 pixels; one hidden layer of rectified sums of them feeds a
logistic head. Only the hidden layer and the head are learnt, in numpy on
pixels sampled from synthetic scenes (ek_segment_scenes.py); the feature
layers are fixed. --report writes the held-out IoU of each network as this
script computes it (the engine's own figure comes from its tests).
"""
import argparse
import concurrent.futures
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ek_training_process  # noqa: E402,F401  (before numpy)
import numpy as np  # noqa: E402
import onnx  # noqa: E402
from onnx import TensorProto, helper, numpy_helper  # noqa: E402
from scipy import ndimage  # noqa: E402
# The logistic without exp's overflow on strongly negative logits.
from scipy.special import expit  # noqa: E402

import ek_segment_package_writer as writer  # noqa: E402
import ek_segment_scenes as scenes  # noqa: E402

SIDE = 128
POOLS = (5, 17, 33)
VARIANCE_POOLS = (5, 17)
HIDDEN = 48
TRAIN_SCENES = 240
SAMPLES = 300000
STEPS = 8000
BATCH = 4096
INPUT_NAME = 'image'
OUTPUT_NAME = 'mask'
# Seeds of the training scenes; the held-out scenes of the tests use others.
TRAIN_SEEDS = {'person': 1143, 'sky': 2143}
HELD_OUT_SEEDS = {'person': 91143, 'sky': 92143}


def normalise(images):
    """uint8 (n, h, w, 3) to the network's input values, as the handle does."""
    return (images.astype(np.float32) - 127.5) * np.float32(1.0 / 127.5)


def box_mean(values, size):
    """Mean over a size x size window, counting cells inside the image only
    (the runtime's average pooling with padding)."""
    footprint = (1, size, size, 1)
    total = ndimage.uniform_filter(values, footprint, mode='constant')
    count = ndimage.uniform_filter(np.ones_like(values[..., :1]), footprint, mode='constant')
    return total / count


def features(x):
    """(n, h, w, 3) inputs to (n, h, w, F) features, in the graph's order."""
    parts = [x]
    for size in VARIANCE_POOLS:
        mean = box_mean(x, size)
        parts.append(box_mean(x * x, size) - mean * mean)
    parts += [box_mean(x, size) for size in POOLS]
    return np.concatenate(parts, axis=-1).astype(np.float32)


def feature_count():
    return 3 * (1 + len(VARIANCE_POOLS) + len(POOLS))


def train(kind):
    images, masks = scenes.scenes(kind, TRAIN_SCENES, SIDE, TRAIN_SEEDS[kind])
    rng = np.random.default_rng(TRAIN_SEEDS[kind])
    f = features(normalise(images)).reshape(-1, feature_count())
    y = masks.reshape(-1).astype(np.float32)
    pick = rng.choice(len(y), SAMPLES, replace=False)
    f, y = f[pick], y[pick]
    # The variance is small; its own scale keeps the steps even. It is folded
    # into the first layer's weights below.
    spread = f.std(axis=0) + 1e-6
    f = f / spread

    w1 = rng.normal(0, 1.0 / np.sqrt(f.shape[1]), (f.shape[1], HIDDEN)).astype(np.float32)
    b1 = np.zeros(HIDDEN, np.float32)
    w2 = rng.normal(0, 1.0 / np.sqrt(HIDDEN), HIDDEN).astype(np.float32)
    b2 = np.float32(0.0)
    params = [w1, b1, w2, np.array([b2])]
    moments = [np.zeros_like(p) for p in params]
    squares = [np.zeros_like(p) for p in params]
    rate, beta1, beta2 = 0.01, 0.9, 0.999
    for step in range(1, STEPS + 1):
        batch = rng.integers(0, len(y), BATCH)
        fb, yb = f[batch], y[batch]
        hidden = fb @ params[0] + params[1]
        active = hidden > 0
        hidden = hidden * active
        p = expit(hidden @ params[2] + params[3][0])
        d = (p - yb) / BATCH
        grads = [None, None, hidden.T @ d, np.array([d.sum()])]
        dh = np.outer(d, params[2]) * active
        grads[0] = fb.T @ dh
        grads[1] = dh.sum(axis=0)
        if step == STEPS // 2:
            rate *= 0.3
        for i, g in enumerate(grads):
            moments[i] = beta1 * moments[i] + (1 - beta1) * g
            squares[i] = beta2 * squares[i] + (1 - beta2) * g * g
            corrected = moments[i] / (1 - beta1 ** step)
            params[i] -= rate * corrected / (np.sqrt(squares[i] / (1 - beta2 ** step)) + 1e-8)
    w1, b1, w2, b2 = params
    return (w1 / spread[:, None]).astype(np.float32), b1, w2, float(b2[0])


def predict(weights, images):
    """The network's region probability for uint8 images, in numpy."""
    w1, b1, w2, b2 = weights
    hidden = np.maximum(features(normalise(images)) @ w1 + b1, 0.0)
    return expit(hidden @ w2 + b2)


def iou(probabilities, masks):
    found = probabilities >= 0.5
    return float((found & masks).sum() / max(1, (found | masks).sum()))


def graph(weights):
    """The network as an ONNX graph: the feature branches summed through
    1 x 1 convolutions (the hidden layer), a rectifier, the head as a
    1 x 1 convolution giving the logit and its negation, and a sigmoid."""
    w1, b1, w2, b2 = weights
    nodes, initializers = [], []
    branches = [('x', INPUT_NAME)]
    nodes.append(helper.make_node('Mul', [INPUT_NAME, INPUT_NAME], ['square']))

    def pool(source, size, output):
        nodes.append(helper.make_node('AveragePool', [source], [output],
                                      kernel_shape=[size, size], pads=[size // 2] * 4))

    means = set()
    for size in VARIANCE_POOLS:
        mean, square, variance = 'mean%d' % size, 'square%d' % size, 'variance%d' % size
        pool(INPUT_NAME, size, mean)
        means.add(mean)
        pool('square', size, square)
        nodes.append(helper.make_node('Mul', [mean, mean], [mean + 'sq']))
        nodes.append(helper.make_node('Sub', [square, mean + 'sq'], [variance]))
        branches.append((variance, variance))
    for size in POOLS:
        name = 'mean%d' % size
        if name not in means:
            pool(INPUT_NAME, size, name)
        branches.append((name, name))

    total = None
    for index, (label, source) in enumerate(branches):
        weight = w1[3 * index:3 * index + 3].T.reshape(HIDDEN, 3, 1, 1)
        bias = b1 if index == 0 else np.zeros(HIDDEN, np.float32)
        initializers += [numpy_helper.from_array(weight.astype(np.float32), label + '/w'),
                         numpy_helper.from_array(bias.astype(np.float32), label + '/b')]
        nodes.append(helper.make_node('Conv', [source, label + '/w', label + '/b'],
                                      [label + '/h'], kernel_shape=[1, 1]))
        if total is None:
            total = label + '/h'
        else:
            nodes.append(helper.make_node('Add', [total, label + '/h'], ['sum%d' % index]))
            total = 'sum%d' % index
    nodes.append(helper.make_node('Relu', [total], ['hidden']))
    head = np.stack([w2, -w2]).reshape(2, HIDDEN, 1, 1).astype(np.float32)
    initializers += [numpy_helper.from_array(head, 'head/w'),
                     numpy_helper.from_array(np.array([b2, -b2], np.float32), 'head/b')]
    nodes.append(helper.make_node('Conv', ['hidden', 'head/w', 'head/b'], ['logits'],
                                  kernel_shape=[1, 1]))
    nodes.append(helper.make_node('Sigmoid', ['logits'], [OUTPUT_NAME]))
    return helper.make_graph(
        nodes, 'segmentation',
        [helper.make_tensor_value_info(INPUT_NAME, TensorProto.FLOAT, [1, 3, SIDE, SIDE])],
        [helper.make_tensor_value_info(OUTPUT_NAME, TensorProto.FLOAT, None)], initializers)


def build(kind):
    """Trains the network of `kind`: (its held-out IoU, its package bytes)."""
    from xn_onnx_converter import convert

    weights = train(kind)
    images, masks = scenes.scenes(kind, 40, SIDE, HELD_OUT_SEEDS[kind])
    model = onnx.helper.make_model(graph(weights), opset_imports=[helper.make_opsetid('', 11)])
    buffer = convert(model, channels_last_outputs=True)
    return iou(predict(weights, images), masks), writer.package_bytes(
        model=buffer, input_name=INPUT_NAME, output_name=OUTPUT_NAME, name=kind, mode=0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--output', required=True)
    parser.add_argument('--report')
    args = parser.parse_args()
    os.makedirs(args.output, exist_ok=True)
    kinds = ('person', 'sky')
    # The two networks learn nothing of each other: one process each.
    with concurrent.futures.ProcessPoolExecutor(len(kinds)) as workers:
        built = dict(zip(kinds, workers.map(build, kinds)))
    report = {}
    for kind, (held_out_iou, package) in built.items():
        report[kind] = held_out_iou
        with open(os.path.join(args.output, kind + '.xsseg'), 'wb') as out:
            out.write(package)
    if args.report:
        with open(args.report, 'w') as out:
            json.dump(report, out)
    print(json.dumps(report))


if __name__ == '__main__':
    main()
