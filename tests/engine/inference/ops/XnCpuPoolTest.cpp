/*
 * Checks max and average pooling against a Python reference, and checks that strides, kernels and
 * pads out of range are refused. The matching tests build models either by converting ONNX nodes
 * or directly from the operator's fields, then compare whole outputs. The refusal tests work at
 * two levels: a complete model run, where the size rule speaks first, and SPoolResize, which calls
 * the execution's OnResize with tensors of fixed size. The second way shows that the execution
 * guards itself and does not depend on the size rule.
 */
#include "engine/inference/ops/XnCpuPool.h"

#include "engine/inference/runtime/XnCpuBackend.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

// Pool models made with the builder: NCHW input, packed for the pool and
// unpacked after it; the reference follows the operator's own border rules.
const char* kPoolModels = R"(
def pool_extents(h, w, f):
    if f.get('is_global'):
        return 1, 1
    pads = f.get('pads')
    ph = h + (pads[0] + pads[2] if pads is not None else 2 * f.get('pad_y', 0))
    pw = w + (pads[1] + pads[3] if pads is not None else 2 * f.get('pad_x', 0))
    kh, kw = min(f['kernel_y'], ph), min(f['kernel_x'], pw)
    sy, sx = f['stride_y'], f['stride_x']
    mode = f.get('pad_mode', 0)
    if mode == 2:
        return (ph + sy - 1) // sy, (pw + sx - 1) // sx
    if mode == 1:
        return (ph - kh + sy) // sy, (pw - kw + sx) // sx
    if f.get('round_up', True):
        return (ph - kh + sy - 1) // sy + 1, (pw - kw + sx - 1) // sx + 1
    return (ph - kh) // sy + 1, (pw - kw) // sx + 1

def pool_reference(x, f):
    h, w = x.shape[2:]
    oh, ow = pool_extents(h, w, f)
    if f.get('is_global'):
        kernel, stride, pad = (h, w), (h, w), (0, 0)
    else:
        kernel = (min(f['kernel_y'], h), min(f['kernel_x'], w))
        stride = (f['stride_y'], f['stride_x'])
        pad = (f.get('pad_y', 0), f.get('pad_x', 0))
        if f.get('pad_mode', 0) == 2:
            pad = (max(0, (oh - 1) * stride[0] + kernel[0] - h) // 2,
                   max(0, (ow - 1) * stride[1] + kernel[1] - w) // 2)
        elif f.get('pad_mode', 0) == 1:
            pad = (0, 0)
    exclude = f.get('pad_mode', 0) != 0 or f.get('pads') is not None
    return reference_pool(x, oh, ow, kernel, stride, pad, f.get('type', 0) == 1, exclude)

from xn_op_cases import pool as reference_pool

def pool_case(shape, seed=0, **f):
    fields = dict(f)
    if fields.get('pads') is not None:
        fields['pads'] = i32(*fields['pads'])
    buffer = model_buffer([
        op(34, None, [0], name='x', params=Table('XnInputParams', dims=i32(*shape), data_format=0)),
        op(129, [0], [1], params=Table('XnTensorConvertParams', destination_format=2)),
        op(47, [1], [2], name='pool', params=Table('XnPoolParams', **fields)),
        op(129, [2], [3], params=Table('XnTensorConvertParams', destination_format=0)),
    ], ['x', 'packed', 'pooled', 'y'], ['y'])
    x = np.random.default_rng(seed).standard_normal(shape).astype(np.float32)
    return case(buffer, [('x', x)], [('y', pool_reference(x, f))], label=str((shape, f)))
)";

// A pool execution over a packed 1 x 4 x 5 x 5 input and a 4 x 4 output,
// sized by hand, for resizes the size rule would not let through.
struct SPoolResize {
    // The member initializers have run before this body, so the backend and both tensors exist
    // when OnCreate receives them. Creation may leave the pointer null, so a test checks it before
    // calling resize.
    explicit SPoolResize(const xn::Op* op)
    {
        XnRegisterCpuOps();
        pool.reset(backend->OnCreate({input.get()}, {output.get()}, op));
    }
    // Returns the code of OnResize unchanged. The tensors stay 5 x 5 and 4 x 4 whatever the op
    // says, so a mismatch between op and output size is not caught here.
    CXnErrorCode resize(const xn::Op* op)
    {
        return pool->OnResize({input.get()}, {output.get()}, op);
    }

    // Declared first and therefore destroyed last: the execution and the tensors are gone before
    // the backend is released.
    std::unique_ptr<CXnCpuBackend, XnReleased> backend{new CXnCpuBackend(2, 0, 0, 0)};
    // Four channels fill exactly one packed block, so no padding lanes are involved.
    XnTensorPtr input{
        CXnTensor::Create({1, 4, 5, 5}, CXnElementType{}, nullptr, CXnTensorLayout::NC4HW4)};
    // 4 x 4 is what a 2 x 2 kernel with stride 1 gives on 5 x 5 without pads (5 - 2 + 1). With a
    // pad of 1 the size rule would ask for 6 x 6.
    XnTensorPtr output{
        CXnTensor::Create({1, 4, 4, 4}, CXnElementType{}, nullptr, CXnTensorLayout::NC4HW4)};
    std::unique_ptr<CXnExecution, XnReleased> pool;
};

} // namespace

TEST(XnCpuPool, OnnxPoolsMatchTheReferenceOverKernelsStridesAndPads)
{
    // The list 'cases' must exist before onnx_case is called, because its length seeds the input
    // and gives each case different data. In the loop k = 7 means stride 2 and pad 2, so 13 x 11
    // gives (17 - 7) // 2 + 1 = 6 rows and (15 - 7) // 2 + 1 = 5 columns. With ceil_mode the 9 x 7
    // plane gives 6 rows where rounding down gives 5. SAME_UPPER on 10 x 9 gives 5 x 5 with
    // leading pads 0 and 1. The 7 x 7 kernel is cut to the 3 x 2 plane and gives one pixel.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kPoolModels) + R"(
import onnx
from onnx import TensorProto, helper
from xn_onnx_converter import convert

def onnx_case(kind, shape, **attributes):
    node = helper.make_node(kind, ['x'], ['y'], **attributes)
    graph = helper.make_graph([node], 'pool',
                              [helper.make_tensor_value_info('x', TensorProto.FLOAT, shape)],
                              [helper.make_tensor_value_info('y', TensorProto.FLOAT, None)])
    buffer = convert(graph)
    x = np.random.default_rng(len(cases)).standard_normal(shape).astype(np.float32)
    f = dict(type=1 if 'Average' in kind else 0, is_global=kind.startswith('Global'))
    if not f['is_global']:
        pads = attributes.get('pads', [0, 0, 0, 0])
        mode = {'VALID': 1, 'SAME_UPPER': 2}.get(attributes.get('auto_pad'), 0)
        f.update(kernel_y=attributes['kernel_shape'][0], kernel_x=attributes['kernel_shape'][1],
                 stride_y=attributes['strides'][0], stride_x=attributes['strides'][1],
                 pad_y=pads[0], pad_x=pads[1], pad_mode=mode,
                 round_up=bool(attributes.get('ceil_mode', 0)))
        if mode == 0:
            f['pads'] = pads
    return case(buffer, [('x', x)], [('y', pool_reference(x, f))], label=f'{kind} {shape} {attributes}')

cases = []
for kind in ('MaxPool', 'AveragePool'):
    for k in range(1, 8):
        s = 1 + k % 3
        p = min(k // 2, 2)
        cases.append(onnx_case(kind, [1, 5, 13, 11], kernel_shape=[k, k], strides=[s, s],
                               pads=[p, p, p, p]))
    cases.append(onnx_case(kind, [2, 3, 9, 7], kernel_shape=[3, 2], strides=[2, 3],
                           pads=[1, 0, 2, 1], ceil_mode=1))
    cases.append(onnx_case(kind, [1, 6, 10, 9], kernel_shape=[3, 3], strides=[2, 2], auto_pad='SAME_UPPER'))
    cases.append(onnx_case(kind, [1, 6, 10, 9], kernel_shape=[4, 2], strides=[3, 1], auto_pad='VALID'))
    cases.append(onnx_case(kind, [1, 4, 3, 2], kernel_shape=[7, 7], strides=[1, 1]))
    cases.append(onnx_case('Global' + kind, [2, 7, 5, 3]))
emit_cases(cases)
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuPool, BorderRulesDivisorsAndOverlappingBands)
{
    // With a height of 5, kernel 5, stride 3 and pad 4, the windows start at rows -4, -1, 2 and 5:
    // none lies wholly inside, and the last touches no real row. The 2 x 3 plane padded by 3 gives
    // 7 x 8 outputs, the first window covering rows -3 and -2. Rounding down makes 15 x 17 into 7
    // x 5, where rounding up would give 8 x 6.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kPoolModels) + R"(
emit_cases([
    # Explicit pads without a list count the padding: the corner divides by 9.
    pool_case([1, 4, 6, 6], type=1, kernel_x=3, kernel_y=3, stride_x=1, stride_y=1, pad_x=1, pad_y=1),
    # With a pad list present, or in Same mode, only the 4 real cells count.
    pool_case([1, 4, 6, 6], type=1, kernel_x=3, kernel_y=3, stride_x=1, stride_y=1, pad_x=1, pad_y=1,
              pads=[1, 1, 1, 1]),
    pool_case([1, 4, 6, 6], type=1, kernel_x=3, kernel_y=3, stride_x=1, stride_y=1, pad_mode=2),
    # Windows wholly in the padding: the maximum of the clamped edge pixels.
    pool_case([1, 3, 2, 3], kernel_x=2, kernel_y=2, stride_x=1, stride_y=1, pad_x=3, pad_y=3),
    pool_case([1, 3, 2, 3], type=1, kernel_x=2, kernel_y=2, stride_x=1, stride_y=1, pad_x=3, pad_y=3),
    # Large pads on a small plane: the top and bottom bands overlap.
    pool_case([1, 5, 3, 4], kernel_x=3, kernel_y=3, stride_x=2, stride_y=1, pad_x=2, pad_y=2),
    pool_case([2, 9, 5, 5], type=1, kernel_x=5, kernel_y=5, stride_x=3, stride_y=3, pad_x=4, pad_y=4),
    # Odd extents and wide strides, rounding down.
    pool_case([1, 7, 15, 17], kernel_x=3, kernel_y=2, stride_x=3, stride_y=2, round_up=False),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuPool, ZeroStridesAreRefusedByTheRuleAndAtResize)
{
    // The input is declared packed already, so no conversions are needed and the pool is op 1.
    // Inputs and outputs are left empty because the run is expected to stop before any data is
    // computed.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kPoolModels) + R"(
buffer = model_buffer([
    op(34, None, [0], name='x', params=Table('XnInputParams', dims=i32(1, 4, 5, 5), data_format=2)),
    op(47, [0], [1], name='pool', params=Table('XnPoolParams', kernel_x=2, kernel_y=2, stride_x=0, stride_y=1)),
], ['x', 'y'], ['y'])
emit_cases([case(buffer, [], [])])
)");
    ASSERT_EQ(cases.size(), 1u);
    EkLogCapture capture;
    // In a full run the size rule meets the stride first, and its refusal reaches the caller as
    // NoExecution.
    EXPECT_EQ(XnRunOpCase(cases[0], 1).code, CXnErrorCode::NoExecution);
    EXPECT_TRUE(capture.contains("pooling stride below 1")) << capture.text();

    // The execution itself refuses the stride, whatever sized its output.
    const xn::XnModel* model = xn::GetXnModel(cases[0].model.data());
    // The op is read in place from the bytes in cases[0].model, so 'cases' must outlive it and the
    // rig's use of it.
    const xn::Op* op = model->ops()->Get(1);
    SPoolResize rig(op);
    // Creation accepts the zero stride; the refusal is expected from OnResize.
    ASSERT_NE(rig.pool, nullptr);
    // Drops the messages of the full run, so that the next check can be met by the resize alone.
    capture.clear();
    EXPECT_EQ(rig.resize(op), CXnErrorCode::NotSupported);
    EXPECT_TRUE(capture.contains("Pooling: stride must be at least 1 (0, 1)")) << capture.text();
}

// Pads and kernels reach the window's 32-bit arithmetic straight from the
// model: an empty kernel, a negative pad, or one whose padded plane leaves
// that range, is refused at resize whatever sized the output.
TEST(XnCpuPool, KernelsAndPadsOutsideTheWindowRangeAreRefusedAtResize)
{
    // One set of op fields and the expected answer. The pad goes to both axes, the kernel to the
    // width alone; the kernel height stays 2 and both strides stay 1.
    struct Case {
        // With 1 << 30 the padded side is 5 + 2 * 2^30 = 2147483653, already past the largest
        // int32 before any area is formed.
        int32_t pad;
        // With a pad of 1 the side is 7, and 7 - (-2147483645) = 2147483652 does not fit in an
        // int32 either, so a negative kernel must be caught before such a subtraction.
        int32_t kernel;
        // Also decides whether the "window out of range" message has to appear.
        CXnErrorCode code;
    };
    // 23171 pads a 5 x 5 plane to 46347 a side, whose area just passes 2^31.
    for (const Case c :
         {Case{1, 2, CXnErrorCode::NoError}, Case{-343182, 2, CXnErrorCode::NotSupported},
          Case{1 << 30, 2, CXnErrorCode::NotSupported}, Case{23171, 2, CXnErrorCode::NotSupported},
          Case{1, 0, CXnErrorCode::NotSupported},
          Case{1, -2147483645, CXnErrorCode::NotSupported}}) {
        // The two values become Python assignments ahead of the model, for example "pad = 23171"
        // and "kernel = 2", and the raw text below uses them by name.
        const std::string script = std::string(kPoolModels) + "pad = " + std::to_string(c.pad) +
                                   "\nkernel = " + std::to_string(c.kernel) + R"(
buffer = model_buffer([
    op(34, None, [0], name='x', params=Table('XnInputParams', dims=i32(1, 4, 5, 5), data_format=2)),
    op(47, [0], [1], name='pool', params=Table('XnPoolParams', type=1, kernel_x=kernel, kernel_y=2,
                                               stride_x=1, stride_y=1, pad_x=pad, pad_y=pad)),
], ['x', 'y'], ['y'])
emit_cases([case(buffer, [], [])])
)";
        const std::vector<XnOpCase> cases = XnRunOpCaseScript(script);
        ASSERT_EQ(cases.size(), 1u);
        const xn::Op* op = xn::GetXnModel(cases[0].model.data())->ops()->Get(1);
        // A fresh execution for each case, so no state from an earlier resize can affect the
        // result.
        SPoolResize rig(op);
        ASSERT_NE(rig.pool, nullptr);
        EkLogCapture capture;
        EXPECT_EQ(rig.resize(op), c.code) << c.pad << ", " << c.kernel;
        // Compared as two truth values: a refused case must log the message, and the accepted one
        // must not.
        EXPECT_EQ(capture.contains("window out of range"), c.code != CXnErrorCode::NoError)
            << c.pad << ", " << c.kernel << ": " << capture.text();
    }
}
