/*
 * Runs ArgMax and ArgMin models and compares them with results worked out in numpy or written by
 * hand. Plain tensors yield int32 indices along a chosen axis; packed ones yield floats, the top
 * indices followed, when asked for, by their values. Each script is the shared layout helpers,
 * then the helpers below, then the cases, in that order because later parts call earlier ones.
 */
#include "engine/inference/ops/XnCpuArgMax.h"

#include "tests/engine/inference/ops/XnLayoutModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

namespace {

const char* kArgMaxModels = R"(
ARGMAX, ARGMIN = 2, 130

def params(axis=0, top=0, values=0, threshold=0):
    return Table('XnArgMaxParams', axis=axis, top_count=top, output_values=values,
                 threshold_flag=threshold)

def plain_case(op_type, x, axis):
    pick = np.argmax if op_type == ARGMAX else np.argmin
    return layout_case(op_type, x, pick(x, axis=axis).astype(np.int32), params(axis))
)";

} // namespace

TEST(XnCpuArgMax, PlainTensorsTakeTheFirstExtreme)
{
    // Row (1, 5, 5) has its maximum at 1 and 2 and must answer 1; row (7, 2, 7) must answer 0.
    // Rounding the random values makes such ties common on the other axes too.
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kArgMaxModels + R"(
ties = f32(1, 5, 5, 7, 2, 7).reshape(2, 3)
x = np.round(values([2, 3, 5, 7]) * 2).astype(np.float32)  # many ties
emit_cases([
    layout_case(ARGMAX, ties, i32(1, 0), params(1)),
    layout_case(ARGMIN, ties, i32(0, 1), params(1)),
] + [plain_case(t, x, axis) for t in (ARGMAX, ARGMIN) for axis in (0, 1, 2, 3, -1)])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuArgMax, PackedRowsKeepTheTopValuesAboveTheThreshold)
{
    // For (0.2, 0.5, 0.3) the top two are indices 1 and 2, then values 0.5 and 0.3. With the
    // threshold flag set, 0.3 drops out and both its index and its value become 0.
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kArgMaxModels + R"(
x = f32(0.2, 0.5, 0.3).reshape(1, 3, 1, 1)
rows = values([1, 2, 3, 9])
order = np.argsort(-rows, axis=3, kind='stable')[..., :3]
top = np.concatenate([order.astype(np.float32), np.take_along_axis(rows, order, 3)], axis=3)
emit_cases([
    layout_case(ARGMAX, x, f32(1, 2, 0.5, 0.3).reshape(1, 4, 1, 1), params(0, 2, 1), packed=True),
    layout_case(ARGMAX, x, f32(1, 0, 0.5, 0).reshape(1, 4, 1, 1), params(0, 2, 1, 1), packed=True),
    layout_case(ARGMIN, x, f32(1, 2).reshape(1, 2, 1, 1), params(0, 2), packed=True),
    layout_case(ARGMAX, rows, top, params(0, 3, 1), packed=True),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuArgMax, RefusesPackedInputAlongOtherAxes)
{
    // Only the returned code is checked, so x merely fills the place of an expected output.
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kArgMaxModels + R"(
x = values([1, 3, 2, 2])
emit_cases([layout_case(ARGMAX, x, x, params(axis, 1), packed=True) for axis in (10000, 1, -1)])
)");
    ASSERT_EQ(cases.size(), 3u);
    for (const XnOpCase& c : cases)
        EXPECT_NE(XnRunOpCase(c, 1).code, CXnErrorCode::NoError) << c.label;
}
