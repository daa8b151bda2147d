#include "engine/inference/ops/XnCpuSoftmax.h"

#include "tests/engine/inference/ops/XnLayoutModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

namespace {

// Softmax along an axis against a float64 reference; the tolerance covers
// the vector exponent's error.
const char* kSoftmaxModels = R"(
def softmax_case(x, axis, **options):
    wide = x.astype(np.float64)
    e = np.exp(wide - wide.max(axis=axis, keepdims=True))
    expected = (e / e.sum(axis=axis, keepdims=True)).astype(np.float32)
    model = layout_model(85, x.shape, Table('XnAxisParams', axis=axis), **options)
    return case(model, [('x', x)], [('y', expected)], tolerance=1e-5,
                label=f'softmax {x.shape} axis {axis} {options}')
)";

} // namespace

TEST(XnCpuSoftmax, NormalisesAlongEveryAxis)
{
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kSoftmaxModels + R"(
x = values([2, 3, 5, 7]) * 4
emit_cases([softmax_case(x, axis) for axis in (0, 1, 2, 3, -1)] + [
    softmax_case(values([3, 7]) * 10, 1),
    softmax_case(values([2, 5]), -1),
    softmax_case(values([1, 3, 33]) * 20, 2),
    softmax_case(values([2, 6, 3, 5]) * 3, 1, packed=True),
    softmax_case(values([2, 6, 3, 5]), 2, packed=True),
    softmax_case(values([1, 6, 2, 2]), 3, packed=True),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuSoftmax, AnAxisOfExtentOneGivesOne)
{
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kSoftmaxModels + R"(
emit_cases([softmax_case(values([3, 1, 5]) * 100, 1), softmax_case(values([4, 1]), 1)])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuSoftmax, PackedOutputKeepsItsPaddingLanesZero)
{
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kSoftmaxModels + R"(
x = values([1, 6, 2, 2])
wide = x.astype(np.float64)
e = np.exp(wide - wide.max(axis=1, keepdims=True))
s = (e / e.sum(axis=1, keepdims=True)).astype(np.float32)
padded = np.zeros((1, 8, 2, 2), np.float32)
padded[:, :6] = s
packed = padded.reshape(1, 2, 4, 2, 2).transpose(0, 1, 3, 4, 2).reshape(1, 8, 2, 2)
model = layout_model(85, x.shape, Table('XnAxisParams', axis=1), packed=True, packed_output=True)
emit_cases([case(model, [('x', x)], [('y', Expected([1, 6, 2, 2], packed))], tolerance=1e-5)])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuSoftmax, RefusesAnAxisOutOfRange)
{
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(XnLayoutModels()) + R"(
x = values([2, 3])
emit_cases([case(layout_model(85, x.shape, Table('XnAxisParams', axis=4)), [('x', x)], [])])
)");
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_NE(XnRunOpCase(cases[0], 1).code, CXnErrorCode::NoError);
}
