/*
 * Checks the permute operator against numpy.transpose, on plain data and on packed data that stays
 * packed in the output. The embedded scripts build the models and the expected tensors;
 * XnExpectCasesPass compares them. A separate test pins down the rank limit by its error code and
 * log message.
 */
#include "engine/inference/ops/XnCpuPermute.h"

#include "tests/engine/inference/ops/XnLayoutModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

TEST(XnCpuPermute, PackedAndPlainOrdersMatchNumpysTranspose)
{
    // Entry i of the order names the input axis that becomes output axis i, so (4, 2, 0, 3, 1)
    // turns 2 x 3 x 4 x 5 x 3 into 3 x 4 x 2 x 5 x 3. The expected packed data is packed from the
    // transposed array, which also fixes the zeros in unused lanes.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(XnLayoutModels()) + R"(
def order(*dims):
    return Table('XnPermuteParams', dims=i32(*dims))

cases = []
x = values([2, 6, 3, 5])
for dims in ((0, 2, 3, 1), (0, 3, 1, 2), (1, 0, 2, 3), (0, 1, 3, 2), (3, 2, 1, 0), (0, 1, 2, 3)):
    expected = np.ascontiguousarray(np.transpose(x, dims))
    # Plain data through the transpose, packed data straight into packed output.
    cases.append(layout_case(46, x, expected, order(*dims)))
    packed = Expected(expected.shape, reference.nc4hw4_pack(expected))
    cases.append(layout_case(46, x, packed, order(*dims), packed=True, packed_output=True))
# Six channels moved last: the last block holds 2 real lanes and 2 zero lanes.
x = values([1, 6, 2, 2], 1)
expected = np.transpose(x, (0, 2, 3, 1))
cases.append(layout_case(46, x, Expected([1, 2, 2, 6], reference.nc4hw4_pack(expected)),
                         order(0, 2, 3, 1), packed=True, packed_output=True))
# Through the transpose: only extent-1 axes move (a copy), int32, five dimensions.
x = values([4, 1, 5], 2)
cases.append(layout_case(46, x, x.reshape(4, 5, 1), order(0, 2, 1)))
n = np.arange(6, dtype=np.int32).reshape(2, 3)
cases.append(layout_case(46, n, np.ascontiguousarray(n.T), order(1, 0)))
x = values([2, 3, 4, 5, 3], 3)
cases.append(layout_case(46, x, np.ascontiguousarray(np.transpose(x, (4, 2, 0, 3, 1))),
                         order(4, 2, 0, 3, 1)))
emit_cases(cases)
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuPermute, MoreThanFiveDimensionsAreNotTransposed)
{
    // The first order moves axes of extent 2 and 3 and so needs a real transpose. The second swaps
    // an extent of 1 with one of 3: the elements keep their order, so a reshape gives the expected
    // data.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(XnLayoutModels()) + R"(
x = values([2, 1, 3, 1, 2, 2])
emit_cases([
    layout_case(46, x, np.transpose(x, (5, 4, 3, 2, 1, 0)), Table('XnPermuteParams', dims=i32(5, 4, 3, 2, 1, 0))),
    layout_case(46, x, x.reshape(2, 3, 1, 1, 2, 2), Table('XnPermuteParams', dims=i32(0, 2, 1, 3, 4, 5))),
])
)");
    ASSERT_EQ(cases.size(), 2u);
    // The capture has to exist before the run whose message it checks.
    EkLogCapture capture;
    EXPECT_EQ(XnRunOpCase(cases[0], 1).code, CXnErrorCode::NotSupported);
    EXPECT_TRUE(capture.contains("Transpose only support dimension <= 5!")) << capture.text();
    // Moving only extent-1 axes is a copy at any rank.
    XnExpectCasesPass({cases[1]}, {1});
}
