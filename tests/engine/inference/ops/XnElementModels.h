#pragma once

// Python for element-wise op models: NCHW input 'x', the op (packed between
// two layout conversions when `packed`), output 'y' in NCHW.
inline const char* XnElementModels()
{
    return R"(
def element_model(op_type, shape, packed=False, params=None, input_format=0):
    ops = [op(34, None, [0], name='x',
              params=Table('XnInputParams', dims=i32(*shape), data_format=input_format))]
    source = 0
    if packed:
        ops.append(op(129, [0], [1], params=Table('XnTensorConvertParams', destination_format=2)))
        source = 1
    ops.append(op(op_type, [source], [2], name='op', params=params))
    ops.append(op(129, [2], [3], params=Table('XnTensorConvertParams', destination_format=input_format)))
    return model_buffer(ops, ['x', 'packed', 'result', 'y'], ['y'])

def element_case(op_type, x, expected, packed=False, params=None, input_format=0, **options):
    buffer = element_model(op_type, x.shape, packed, params, input_format)
    return case(buffer, [('x', x)], [('y', expected)], **options)

def values(shape, seed=0):
    return (np.random.default_rng(seed).standard_normal(shape) * 4).astype(np.float32)
)";
}
