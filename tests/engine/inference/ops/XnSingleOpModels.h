#pragma once

// Python for models of one op over named NCHW inputs (float32, int32, int8
// or uint8 arrays), some of them packed into NC4HW4 before the op, with
// constant inputs made by Const ops after them (or before them with
// `consts_first`); the op's output 'y' is
// unpacked to NCHW again when `unpack`. int8 arrays travel as their bytes.
inline const char* XnSingleOpModels()
{
    return R"(
DATA_TYPES = {np.dtype(np.float32): 1, np.dtype(np.int32): 3, np.dtype(np.int8): 6,
              np.dtype(np.uint8): 4}
CONST_LISTS = {np.dtype(np.float32): 'float32s', np.dtype(np.int32): 'int32s'}

def as_bytes(array):
    return array.view(np.uint8) if array.dtype == np.int8 else array

def single_op_case(op_type, inputs, expected, params=None, packed=(), consts=(),
                   unpack=False, consts_first=False, label='', **op_fields):
    ops, names, sources, const_sources = [], [], [], []
    for k, a in enumerate(inputs):
        ops.append(op(34, None, [len(names)], name=f'x{k}',
                      params=Table('XnInputParams', dims=i32(*a.shape),
                                   data_type=DATA_TYPES[a.dtype], data_format=0)))
        names.append(f'x{k}')
        if k in packed:
            ops.append(op(129, [len(names) - 1], [len(names)],
                          params=Table('XnTensorConvertParams', destination_format=2)))
            names.append(f'p{k}')
        sources.append(len(names) - 1)
    for k, c in enumerate(consts):
        content = Table('XnTensorContent', dims=i32(*c.shape), data_type=DATA_TYPES[c.dtype],
                        **{CONST_LISTS[c.dtype]: c.reshape(-1)})
        ops.append(op(11, None, [len(names)], name=f'c{k}', params=content))
        names.append(f'c{k}')
        const_sources.append(len(names) - 1)
    sources = const_sources + sources if consts_first else sources + const_sources
    ops.append(op(op_type, sources, [len(names)], name='op', params=params, **op_fields))
    names.append('result')
    if unpack:
        ops.append(op(129, [len(names) - 1], [len(names)],
                      params=Table('XnTensorConvertParams', destination_format=0)))
        names.append('unpacked')
    names[-1] = 'y'
    if isinstance(expected, np.ndarray):
        expected = as_bytes(expected)
    return case(model_buffer(ops, names, ['y']),
                [(f'x{k}', as_bytes(a)) for k, a in enumerate(inputs)], [('y', expected)],
                label=label or f'{op_type} ' + ' '.join(str(a.shape) for a in inputs))

def rand(*shape, seed=0):
    return np.random.default_rng(seed + sum(shape)).standard_normal(shape).astype(np.float32)

def rand_int8(*shape, seed=0):
    return np.random.default_rng(seed + sum(shape)).integers(-128, 128, shape).astype(np.int8)
)";
}
