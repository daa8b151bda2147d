#include "engine/inference/ops/XnCpuStridedSlice.h"

#include "engine/inference/runtime/XnModel_generated.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

namespace {

// Input 'x', constant begin, end and stride lists, the slice into 'y';
// checked against numpy's basic slicing with the same values (a set begin or
// end mask bit leaves that bound open, a shrink bit takes the index).
const char* kStridedSliceModels = R"(
def content(values):
    return Table('XnTensorContent', dims=i32(len(values)), data_type=3, int32s=i32(*values))

def strided_model(x, begin, end, stride, begin_mask=0, end_mask=0, shrink_mask=0,
                  data_type=None):
    if data_type is None:
        data_type = 3 if x.dtype == np.int32 else 1
    ops = [op(34, None, [0], name='x',
              params=Table('XnInputParams', dims=i32(*x.shape), data_type=data_type,
                           data_format=0)),
           op(11, None, [1], params=content(begin)),
           op(11, None, [2], params=content(end)),
           op(11, None, [3], params=content(stride)),
           op(91, [0, 1, 2, 3], [4], name='op',
              params=Table('XnStridedSliceParams', data_type=data_type, begin_mask=begin_mask,
                           end_mask=end_mask, shrink_mask=shrink_mask))]
    return model_buffer(ops, ['x', 'begin', 'end', 'stride', 'y'], ['y'])

def numpy_slice(x, begin, end, stride, begin_mask, end_mask, shrink_mask):
    index = []
    for d, (b, e, s) in enumerate(zip(begin, end, stride)):
        bit = 1 << d
        if shrink_mask & bit:
            index.append(b)
        else:
            index.append(slice(None if begin_mask & bit else b, None if end_mask & bit else e, s))
    return np.array(x[tuple(index)], order='C')

def strided_case(x, begin, end, stride, begin_mask=0, end_mask=0, shrink_mask=0, expected=None):
    if expected is None:
        expected = numpy_slice(x, begin, end, stride, begin_mask, end_mask, shrink_mask)
    model = strided_model(x, begin, end, stride, begin_mask, end_mask, shrink_mask)
    return case(model, [('x', x)], [('y', expected)],
                label=f'{x.shape}[{begin}:{end}:{stride}] masks {begin_mask} {end_mask} {shrink_mask}')
)";

} // namespace

TEST(XnCpuStridedSlice, SlicesLikeNumpy)
{
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kStridedSliceModels) + R"(
rng = np.random.default_rng(4)
x = rng.standard_normal((3, 5, 7, 9)).astype(np.float32)
n = np.arange(5 * 7 * 3, dtype=np.int32).reshape(5, 7, 3) * 7919
row = np.arange(5, dtype=np.int32) - 2
emit_cases([
    strided_case(row, [-1], [0], [1], end_mask=1),
    strided_case(row, [4], [-6], [-1]),
    strided_case(x, [1, -4, 0, 8], [3, 5, 7, -10], [1, 2, 3, -2]),
    strided_case(x, [-2, 4, 6, 1], [-4, 0, -8, 8], [-1, -1, -2, 3]),
    strided_case(x, [2, 1], [2, 4], [1, 1], begin_mask=1),
    strided_case(x, [0, 3, 2], [0, 0, 5], [1, 1, 1], begin_mask=1, end_mask=3),
    strided_case(x, [1, 0, -3, 0], [2, 5, 0, 9], [1, 1, 1, 4], shrink_mask=0b0101),
    strided_case(n, [4, 6, 2], [-6, -8, -4], [-2, -3, -1]),
    strided_case(n, [-3, 2], [0, 0], [1, 1], end_mask=1, shrink_mask=2),
    strided_case(n, [0], [5], [2]),
])
)");
    XnExpectCasesPass(cases);
}

// end == begin with a stride above 1 leaves the output one element per that
// dimension; nothing is selected there, so it holds 0. A stride against the
// direction of end - begin selects nothing at all.
TEST(XnCpuStridedSlice, EmptySelectionsReadNothingAndWriteZeros)
{
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kStridedSliceModels) + R"(
x = np.arange(1, 36, dtype=np.int32).reshape(5, 7)
emit_cases([
    strided_case(x, [2, 0], [2, 7], [2, 1], expected=np.zeros((1, 7), np.int32)),
    strided_case(x, [1, 3], [4, 3], [1, 3], expected=np.zeros((3, 1), np.int32)),
    strided_case(x, [1, 0], [3, 7], [-2, 1], expected=np.zeros((1, 7), np.int32)),
])
)");
    XnExpectCasesPass(cases, {1});
}

TEST(XnCpuStridedSlice, RefusesDataTypesItCannotCopy)
{
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kStridedSliceModels) + R"(
x = np.arange(6, dtype=np.float32).reshape(2, 3)
emit_cases([case(strided_model(x, [0], [2], [1], data_type=0), [('x', x)], [])])
)");
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_EQ(XnRunOpCase(cases[0], 1).code, CXnErrorCode::NotSupported);
}

// Handed outputs that shape inference would not give (as the bare selection
// rule sizes them), the copy still keeps inside the input and the output:
// begin 3, end 1, stride 1 selects nothing, and an output shorter than the
// selection takes only what it holds.
TEST(XnCpuStridedSlice, KeepsInsideTheInputAndTheOutput)
{
    std::unique_ptr<CXnCpuBackend, XnReleased> backend(new CXnCpuBackend(1, 0, 1, 0));
    flatbuffers::FlatBufferBuilder builder;
    const auto params = xn::CreateXnStridedSliceParams(builder, 0, 3);
    builder.Finish(xn::CreateOp(builder, 0, xn::XnOpParams_XnStridedSliceParams, params.Union()));
    const auto* op = flatbuffers::GetRoot<xn::Op>(builder.GetBufferPointer());
    const CXnElementType int32Type{CXnElementType::Int, 32, 1};
    const auto tensor = [&](std::vector<int32_t>& values, int32_t extent) {
        return XnTensorPtr(
            CXnTensor::Create({extent}, int32Type, values.data(), CXnTensorLayout::NCHW));
    };
    struct Case {
        int32_t begin, end, stride, outputExtent;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {{3, 1, 1, 2, {0, 0}},
                          {0, 5, 1, 3, {11, 12, 13}},
                          {4, -6, -2, 2, {15, 13}},
                          {1, 1, 3, 1, {0}}};
    for (const Case& c : cases) {
        std::vector<int32_t> data{11, 12, 13, 14, 15}, begin{c.begin}, end{c.end}, stride{c.stride};
        std::vector<int32_t> out(size_t(c.outputExtent) + 2, -1); // two guard values
        const XnTensorPtr input = tensor(data, 5), b = tensor(begin, 1), e = tensor(end, 1),
                          s = tensor(stride, 1), output = tensor(out, c.outputExtent);
        std::unique_ptr<CXnCpuStridedSlice, XnReleased> slice(
            new CXnCpuStridedSlice(backend.get(), 3));
        const std::vector<CXnTensor*> inputs{input.get(), b.get(), e.get(), s.get()};
        ASSERT_EQ(slice->OnResize(inputs, {output.get()}, op), CXnErrorCode::NoError);
        ASSERT_EQ(slice->OnExecute(inputs, {output.get()}), CXnErrorCode::NoError);
        std::vector<int32_t> expected = c.expected;
        expected.insert(expected.end(), {-1, -1});
        EXPECT_EQ(out, expected) << c.begin << ":" << c.end << ":" << c.stride;
    }
}
