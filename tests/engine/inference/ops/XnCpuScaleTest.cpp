/*
 * Checks that the scale operator computes x * scale + bias per channel, with the channels packed,
 * second (NCHW) or last (NHWC). The Python reference reshapes both lists so that they broadcast
 * along the channel axis. An op without scales must be refused with a log message.
 */
#include "engine/inference/ops/XnCpuScale.h"

#include "tests/engine/inference/ops/XnElementModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

TEST(XnCpuScale, PackedAndPlainChannelsScaleAndAdd)
{
    // 3 channels leave one lane of a block unused, 5 spill one lane into a second block, and 8
    // fill two blocks. The reference starts from zeros and copies in what is given, so with 2
    // biases for 6 channels, channels 2 to 5 are scaled and get no offset.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(XnElementModels()) + R"(
def scaled(x, scales, biases, channel_axis):
    shape = [1] * x.ndim
    shape[channel_axis] = -1
    s = np.zeros(x.shape[channel_axis], dtype=np.float32)
    b = np.zeros(x.shape[channel_axis], dtype=np.float32)
    s[:len(scales)] = scales
    b[:len(biases)] = biases
    return (x * s.reshape(shape) + b.reshape(shape)).astype(np.float32)

cases = []
for channels in (3, 5, 8):
    s = values([channels], 11)
    b = values([channels], 12)
    params = Table('XnScaleParams', scales=s, biases=b)
    x = values([2, channels, 3, 5], channels)
    cases.append(element_case(77, x, scaled(x, s, b, 1), packed=True, params=params, label=f'packed {channels}'))
    cases.append(element_case(77, x, scaled(x, s, b, 1), params=params, label=f'NCHW {channels}'))
    xl = values([2, 3, 5, channels], channels)
    cases.append(element_case(77, xl, scaled(xl, s, b, 3), params=params, input_format=1,
                              label=f'NHWC {channels}'))
# Biases shorter than the scales, or absent: the rest add 0.
s = values([6], 3)
x = values([1, 6, 2, 3], 4)
cases.append(element_case(77, x, scaled(x, s, s[:2], 1), packed=True,
                          params=Table('XnScaleParams', scales=s, biases=s[:2]), label='short biases'))
cases.append(element_case(77, x, scaled(x, s, [], 1), params=Table('XnScaleParams', scales=s),
                          label='no biases'))
emit_cases(cases)
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuScale, RefusesAnOpWithoutScales)
{
    // No parameters are passed at all. The expected tensor is not compared here; the test looks at
    // the error code and the log.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(XnElementModels()) + R"(
x = values([1, 4, 2, 2])
emit_cases([element_case(77, x, x)])
)");
    ASSERT_EQ(cases.size(), 1u);
    EkLogCapture capture;
    EXPECT_EQ(XnRunOpCase(cases[0], 1).code, CXnErrorCode::NoExecution);
    EXPECT_TRUE(capture.contains("Scale: no scale parameters")) << capture.text();
}
