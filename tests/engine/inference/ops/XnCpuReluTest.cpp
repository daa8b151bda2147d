/*
 * Checks the rectifiers against numpy: plain, leaky and capped at 6, and PReLU with one slope or
 * one per channel. The matching cases with a single slope run twice, with the baseline kernels
 * forced and not forced, so both must give the expected data. Per-channel slopes are tested on
 * packed input, including lists and counts that disagree with the channels. The last test expects
 * refusals, told apart by their log messages.
 */
#include "engine/inference/ops/XnCpuRelu.h"

#include "engine/inference/ops/kernels/XnKernelPaths.h"
#include "tests/engine/inference/ops/XnElementModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

TEST(XnCpuRelu, RectifiersMatchNumpyOverBlockSharesAndTails)
{
    // The shapes hold 3, 5, 15, 126 and 6138 elements, none a multiple of 4, so a tail remains
    // after the whole blocks. Element 0 is set to -2 so that even the smallest input has a
    // negative value.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(XnElementModels()) + R"(
cases = []
# Element counts of 1 to 3 blocks and tails (fewer blocks than threads
# included), and large counts shared over every thread.
for shape in ([1, 1, 1, 3], [1, 1, 1, 5], [1, 1, 3, 5], [1, 2, 7, 9], [2, 3, 31, 33]):
    x = values(shape, len(cases))
    x.reshape(-1)[0] = -2
    # Negative inputs times the slope 0 give -0, as the rectifier computes.
    cases.append(element_case(69, x, np.where(x < 0, x * np.float32(0), x), label=f'relu {shape}'))
    slope = np.float32(0.1)
    cases.append(element_case(69, x, np.where(x < 0, x * slope, x),
                              params=Table('XnReluParams', slope=0.1), label=f'leaky {shape}'))
    cases.append(element_case(70, x, np.minimum(np.maximum(x, 0), 6), label=f'relu6 {shape}'))
# PReLU of one slope runs as the leaky rectifier, also over plain data.
x = values([1, 5, 3, 3], 9)
slope = np.float32(0.25)
cases.append(element_case(49, x, np.where(x < 0, x * slope, x),
                          params=Table('XnPReluParams', slope_count=1, slopes=f32(0.25)), label='prelu 1'))
emit_cases(cases)
)");
    // The 8-lane rectifier where the processor has it, and the 4-lane baseline.
    for (const bool baseline : {false, true}) {
        // The setting stays in force for the runs that follow it, so it has to be made before the
        // cases run.
        XnForceBaselineKernels(baseline);
        XnExpectCasesPass(cases);
    }
    // The last pass leaves the baseline forced; without this reset later tests in the same process
    // would run with it too.
    XnForceBaselineKernels(false);
}

TEST(XnCpuPRelu, SlopesPerChannelWithZeroForTheUnlisted)
{
    // A channel uses its slope when it lies below both the count and the list length, and 0
    // otherwise. With a count of 3 and six slopes, channels 0 to 2 are scaled and negatives in 3
    // to 7 become 0. Slopes may be negative: with -1 on channel 1, an input of -2 gives 2.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(XnElementModels()) + R"(
def prelu(x, slopes):
    s = np.zeros(x.shape[1], dtype=np.float32)
    s[:len(slopes)] = slopes
    s = s.reshape(1, -1, 1, 1)
    return np.where(x < 0, x * s, x).astype(np.float32)

six = f32(0.5, -1, 2, 0.125, 3, -0.25)
x6 = values([2, 6, 3, 5], 1)
x8 = values([1, 8, 4, 3], 2)
emit_cases([
    # Six channels: the padding lanes 6 and 7 of the last block stay 0.
    element_case(49, x6, prelu(x6, six), packed=True,
                 params=Table('XnPReluParams', slope_count=6, slopes=six), label='six'),
    # Eight channels but six slopes listed for a count of 8: channels 6 and 7
    # get slope 0, nothing is read past the list.
    element_case(49, x8, prelu(x8, six), packed=True,
                 params=Table('XnPReluParams', slope_count=8, slopes=six), label='short list'),
    # A count below the channels: the channels past it get slope 0 too.
    element_case(49, x8, prelu(x8, six[:3]), packed=True,
                 params=Table('XnPReluParams', slope_count=3, slopes=six), label='low count'),
    # A damaged count far past the list and the channels sizes nothing.
    element_case(49, x8, prelu(x8, six), packed=True,
                 params=Table('XnPReluParams', slope_count=2**31 - 1, slopes=six),
                 label='huge count'),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuPRelu, RefusesOpsWithoutSlopesOrPackedInput)
{
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(XnElementModels()) + R"(
x = values([1, 6, 2, 2])
emit_cases([
    element_case(49, x, x, packed=True),
    element_case(49, x, x, params=Table('XnPReluParams', slope_count=6, slopes=f32(*range(6)))),
])
)");
    ASSERT_EQ(cases.size(), 2u);
    // In the order of the cases: the first has packed input but no parameters, the second has six
    // slopes but plain input.
    const char* logs[] = {"PReLU: no slope parameters",
                          "PReLU: per-channel slopes need NC4HW4 input"};
    for (size_t i = 0; i < cases.size(); ++i) {
        // A new capture per case keeps the first refusal's messages from satisfying the second
        // check.
        EkLogCapture capture;
        EXPECT_EQ(XnRunOpCase(cases[i], 1).code, CXnErrorCode::NoExecution);
        EXPECT_TRUE(capture.contains(logs[i])) << capture.text();
        EXPECT_TRUE(capture.contains("Resize error for op! code=2")) << capture.text();
    }
}
