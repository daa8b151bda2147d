#pragma once

// Python for models of the layout ops: NCHW input 'x' (float or int32),
// optionally packed before the op, the op, and output 'y' unpacked to NCHW
// again or, with `packed_output`, left as the op wrote it.
inline const char* XnLayoutModels()
{
    return R"(
def layout_model(op_type, shape, params, packed=False, packed_output=False, data_type=1):
    ops = [op(34, None, [0], name='x',
              params=Table('XnInputParams', dims=i32(*shape), data_type=data_type, data_format=0))]
    source = 0
    if packed:
        ops.append(op(129, [0], [1], params=Table('XnTensorConvertParams', destination_format=2)))
        source = 1
    unpack = packed and not packed_output
    ops.append(op(op_type, [source], [2 if unpack else 3], name='op', params=params))
    if unpack:
        ops.append(op(129, [2], [3], params=Table('XnTensorConvertParams', destination_format=0)))
    return model_buffer(ops, ['x', 'packed', 'result', 'y'], ['y'])

def layout_case(op_type, x, expected, params, **options):
    data_type = 3 if x.dtype == np.int32 else 1
    return case(layout_model(op_type, x.shape, params, data_type=data_type, **options),
                [('x', x)], [('y', expected)], label=f'{op_type} {x.shape} {options}')

def values(shape, seed=0):
    return np.random.default_rng(seed).standard_normal(shape).astype(np.float32)
)";
}
