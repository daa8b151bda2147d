"""Turns ONNX graphs into model buffers of the runtime's schema for tests.

Tensors stay in NCHW (graph inputs, float or int32, become Input ops declared
NCHW); ops that work on channel blocks (convolution, pooling, PReLU with
several slopes) read and write NC4HW4, activations and Softmax work in the
layout they are given, with a ConvertTensor op wherever a
tensor crosses between the two layouts and before every graph output (to
NCHW, or NHWC with channels_last_outputs, for callers that read an output's
memory as interleaved channels). Binary
operations take graph tensors only (no initializers); Transpose becomes
Permute; Clip from 0 to 6 becomes ReLU6; Reshape, Squeeze and Unsqueeze take their shape or axes from
attributes or initializers. Convolution weights and biases are folded into
the op's parameters. Anything the converter cannot express with the same
meaning raises Refused.

    buffer = convert(onnx_model_or_graph)
"""

import numpy as np
import onnx
from onnx import numpy_helper

from xn_model_builder import Table, f32, i32, model_buffer, op

INPUT, CONVOLUTION, DEPTHWISE, POOLING, RELU, SIGMOID, CONVERT = 34, 12, 13, 47, 69, 81, 129
BINARY, PERMUTE, PRELU, RESHAPE, SQUEEZE, UNSQUEEZE = 7, 46, 49, 73, 90, 107
RELU6, SOFTMAX = 70, 85
BINARY_KINDS = {'Add': 0, 'Sub': 1, 'Mul': 2, 'Pow': 6, 'Div': 7, 'Min': 8, 'Max': 9,
                'Greater': 10, 'Less': 12, 'Equal': 15}
DATA_TYPES = {onnx.TensorProto.FLOAT: 1, onnx.TensorProto.INT32: 3}
NCHW, NHWC, NC4HW4 = 0, 1, 2
EXPLICIT, VALID, SAME = 0, 1, 2
PACKED_SUFFIX = '#packed'


class Refused(ValueError):
    """The graph holds something the runtime would read differently."""


def _attributes(node):
    return {a.name: onnx.helper.get_attribute_value(a) for a in node.attribute}


def _pad_mode(attributes, node):
    auto_pad = attributes.get('auto_pad', b'NOTSET')
    auto_pad = auto_pad.decode() if isinstance(auto_pad, bytes) else auto_pad
    modes = {'NOTSET': EXPLICIT, 'VALID': VALID, 'SAME_UPPER': SAME}
    if auto_pad not in modes:
        raise Refused(f'{node.op_type} {node.name}: auto_pad {auto_pad}')
    return modes[auto_pad]


def _pairs(attributes, key, node, default):
    values = list(attributes.get(key, default))
    if len(values) != 2:
        raise Refused(f'{node.op_type} {node.name}: {key} must hold two values')
    return values


class _Converter:
    def __init__(self, graph, output_layout=NCHW):
        self.graph = graph
        self.output_layout = output_layout
        self.names = []
        self.index = {}
        self.layout = {}
        self.alias = {}  # an ONNX name -> the tensor that holds it now
        self.ops = []
        self.initializers = {t.name: numpy_helper.to_array(t) for t in graph.initializer}

    def tensor(self, name):
        if name not in self.index:
            self.index[name] = len(self.names)
            self.names.append(name)
        return self.index[name]

    def resolve(self, name):
        return self.alias.get(name, name)

    def in_layout(self, name, layout):
        """The name of `name` in `layout`, adding a conversion on first need."""
        if self.layout[name] == layout:
            return name
        converted = name + PACKED_SUFFIX if layout == NC4HW4 else name.removesuffix(PACKED_SUFFIX)
        if converted not in self.layout:
            self.ops.append(op(CONVERT, [self.tensor(name)], [self.tensor(converted)],
                               name='convert ' + converted,
                               params=Table('XnTensorConvertParams', destination_format=layout)))
            self.layout[converted] = layout
        return converted

    def channels_last(self, name):
        """A graph output converted to NHWC under its own ONNX name."""
        source = self.resolve(name)
        if source == name:
            raise Refused(f'output {name}: its producer keeps the name, no NHWC copy can take it')
        self.ops.append(op(CONVERT, [self.tensor(source)], [self.tensor(name)],
                           name='convert ' + name,
                           params=Table('XnTensorConvertParams', destination_format=NHWC)))
        self.layout[name] = NHWC
        return name

    def packed_op(self, node, op_type, params, member):
        source = self.in_layout(self.resolve(node.input[0]), NC4HW4)
        output = node.output[0] + PACKED_SUFFIX
        self.alias[node.output[0]] = output
        self.ops.append(op(op_type, [self.tensor(source)], [self.tensor(output)],
                           name=node.name or output, params=params, member=member))
        self.layout[output] = NC4HW4

    def convolution(self, node):
        a = _attributes(node)
        if node.input[1] not in self.initializers:
            raise Refused(f'Conv {node.name}: weights are not an initializer')
        weights = self.initializers[node.input[1]].astype(np.float32)
        outputs, per_group, kernel_y, kernel_x = weights.shape
        group = a.get('group', 1)
        # One input channel per output channel is a depthwise convolution;
        # any other group count stays a convolution of that group count.
        depthwise = group != 1 and group == outputs and per_group == 1
        biases = (self.initializers[node.input[2]] if len(node.input) > 2 and node.input[2]
                  else np.zeros(outputs, dtype=np.float32))
        stride_y, stride_x = _pairs(a, 'strides', node, [1, 1])
        dilate_y, dilate_x = _pairs(a, 'dilations', node, [1, 1])
        pads = list(a.get('pads', [0, 0, 0, 0]))  # top, left, bottom, right
        geometry = Table('XnConvolutionGeometry', kernel_x=kernel_x, kernel_y=kernel_y,
                         stride_x=stride_x, stride_y=stride_y, dilate_x=dilate_x,
                         dilate_y=dilate_y, pad_mode=_pad_mode(a, node), group=group,
                         output_count=outputs, input_count=per_group * group,
                         pads=i32(*pads))
        params = Table('XnConvolutionParams', geometry=geometry,
                       weights=f32(*weights.ravel()), biases=f32(*np.ravel(biases)))
        self.packed_op(node, DEPTHWISE if depthwise else CONVOLUTION, params,
                       'XnConvolutionParams')

    def pooling(self, node, kind):
        a = _attributes(node)
        is_global = node.op_type.startswith('Global')
        fields = dict(type=kind, is_global=is_global)
        if not is_global:
            if a.get('count_include_pad', 0) or a.get('storage_order', 0) or 'dilations' in a:
                raise Refused(f'{node.op_type} {node.name}: unsupported attribute')
            kernel_y, kernel_x = _pairs(a, 'kernel_shape', node, [])
            stride_y, stride_x = _pairs(a, 'strides', node, [1, 1])
            pads = list(a.get('pads', [0, 0, 0, 0]))  # top, left, bottom, right
            # The pool windows start at the leading pads; the list marks that
            # border averages count real cells only.
            fields.update(kernel_x=kernel_x, kernel_y=kernel_y, stride_x=stride_x,
                          stride_y=stride_y, pad_x=pads[1], pad_y=pads[0],
                          pad_mode=_pad_mode(a, node), round_up=bool(a.get('ceil_mode', 0)),
                          pads=i32(*pads))
        self.packed_op(node, POOLING, Table('XnPoolParams', **fields), 'XnPoolParams')

    def activation(self, node, op_type, params=None):
        source = self.resolve(node.input[0])
        layout = self.layout[source]
        output = node.output[0] + (PACKED_SUFFIX if layout == NC4HW4 else '')
        self.alias[node.output[0]] = output
        self.ops.append(op(op_type, [self.tensor(source)], [self.tensor(output)],
                           name=node.name or output, params=params))
        self.layout[output] = layout

    def constant(self, node, index):
        if len(node.input) <= index or node.input[index] not in self.initializers:
            raise Refused(f'{node.op_type} {node.name}: input {index} is not an initializer')
        return self.initializers[node.input[index]]

    def plain_op(self, node, op_type, params, inputs=1):
        """An op over NCHW graph tensors (its first `inputs` inputs)."""
        sources = []
        for name in node.input[:inputs]:
            if name in self.initializers:
                raise Refused(f'{node.op_type} {node.name}: operand {name} is an initializer')
            sources.append(self.tensor(self.in_layout(self.resolve(name), NCHW)))
        output = node.output[0]
        self.ops.append(op(op_type, sources, [self.tensor(output)], name=node.name or output,
                           params=params))
        self.layout[output] = NCHW

    def prelu(self, node):
        slopes = self.constant(node, 1).astype(np.float32).ravel()
        params = Table('XnPReluParams', slope_count=len(slopes), slopes=f32(*slopes))
        if len(slopes) == 1:
            self.activation(node, PRELU, params)
        else:
            self.packed_op(node, PRELU, params, 'XnPReluParams')

    def clip(self, node):
        bounds = [float(self.constant(node, i)) if len(node.input) > i and node.input[i] else None
                  for i in (1, 2)]
        if bounds != [0.0, 6.0]:
            raise Refused(f'Clip {node.name}: only 0 to 6 (ReLU6)')
        self.activation(node, RELU6)

    def softmax(self, node):
        axis = _attributes(node).get('axis', -1)
        self.activation(node, SOFTMAX, Table('XnAxisParams', axis=axis))

    def axes(self, node, op_type):
        a = _attributes(node)
        axes = list(a['axes']) if 'axes' in a else (
            list(self.constant(node, 1)) if len(node.input) > 1 else [])
        if any(axis < 0 for axis in axes):
            raise Refused(f'{node.op_type} {node.name}: negative axes')
        self.plain_op(node, op_type, Table('XnSqueezeParams', axes=i32(*axes)))

    def run(self):
        for value in self.graph.input:
            if value.name in self.initializers:
                continue
            dims = [d.dim_value if d.HasField('dim_value') else -1
                    for d in value.type.tensor_type.shape.dim]
            data_type = DATA_TYPES.get(value.type.tensor_type.elem_type)
            if data_type is None:
                raise Refused(f'input {value.name}: not float or int32')
            self.ops.append(op(INPUT, None, [self.tensor(value.name)], name=value.name,
                               params=Table('XnInputParams', dims=i32(*dims), data_type=data_type,
                                            data_format=NCHW)))
            self.layout[value.name] = NCHW
        handlers = {
            'Conv': self.convolution,
            'MaxPool': lambda n: self.pooling(n, 0),
            'GlobalMaxPool': lambda n: self.pooling(n, 0),
            'AveragePool': lambda n: self.pooling(n, 1),
            'GlobalAveragePool': lambda n: self.pooling(n, 1),
            'Relu': lambda n: self.activation(n, RELU),
            'Sigmoid': lambda n: self.activation(n, SIGMOID),
            'LeakyRelu': lambda n: self.activation(
                n, RELU, Table('XnReluParams', slope=_attributes(n).get('alpha', 0.01))),
            'PRelu': self.prelu,
            'Clip': self.clip,
            'Softmax': self.softmax,
            'Transpose': lambda n: self.plain_op(
                n, PERMUTE, Table('XnPermuteParams', dims=i32(*_attributes(n)['perm']))),
            'Reshape': lambda n: self.plain_op(
                n, RESHAPE, Table('XnReshapeParams', dims=i32(*self.constant(n, 1)))),
            'Squeeze': lambda n: self.axes(n, SQUEEZE),
            'Unsqueeze': lambda n: self.axes(n, UNSQUEEZE),
        }
        for kind in BINARY_KINDS:
            handlers[kind] = lambda n: self.plain_op(
                n, BINARY, Table('XnBinaryOpParams', kind=BINARY_KINDS[n.op_type]), 2)
        for node in self.graph.node:
            if node.op_type not in handlers:
                raise Refused(f'{node.op_type} {node.name}: no op of the same meaning')
            handlers[node.op_type](node)
        if self.output_layout == NHWC:
            outputs = [self.channels_last(value.name) for value in self.graph.output]
        else:
            outputs = [self.in_layout(self.resolve(value.name), NCHW)
                       for value in self.graph.output]
        return model_buffer(self.ops, self.names, outputs)


def convert(model_or_graph, channels_last_outputs=False):
    graph = getattr(model_or_graph, 'graph', model_or_graph)
    return _Converter(graph, NHWC if channels_last_outputs else NCHW).run()
