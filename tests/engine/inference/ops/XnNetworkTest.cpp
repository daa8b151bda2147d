/*
 * Checks a whole converted network, rather than one op, against a numpy forward pass. A Python
 * script builds the model, inputs and expected outputs, and XnRunOpCase then runs each case in a
 * new session per thread count, with the input extents passed as session options.
 */
#include "engine/inference/ops/XnCpuOps.h"

#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

TEST(XnNetwork, ASmallImageNetworkMatchesNumpyWithAndWithoutInputOverrides)
{
    // The model's 97 x 65 input, then the session's width and height
    // overrides: 80 x 57 and 33 x 120. Within 1e-4 of the output's range.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(R"(
from xn_onnx_converter import convert
from xn_test_network import INPUT_SHAPE, forward, network

model, weights = network(7)
buffer = convert(model)
rng = np.random.default_rng(3)
cases = []
for height, width in [INPUT_SHAPE[2:], (57, 80), (120, 33)]:
    x = rng.standard_normal((1, 3, height, width)).astype(np.float32)
    y = forward(x, weights)
    tolerance = 1e-4 * float(y.max() - y.min())
    cases.append(case(buffer, [('x', x)], [('y', y.astype(np.float32))], tolerance=tolerance,
                      label=f'{width} x {height}'))
emit_cases(cases)
)");
    // A fatal check, because the loop below indexes extents by case number.
    ASSERT_EQ(cases.size(), 3u);
    // Pairs are width then height, in the order of the script's loop, which lists height first. A
    // swapped 80 x 57 has the same byte count, so the input copy would still go through. -1 keeps
    // the model's own extent.
    const std::pair<int32_t, int32_t> extents[] = {{-1, -1}, {80, 57}, {33, 120}};
    for (size_t i = 0; i < cases.size(); ++i) {
        for (const int threads : XnTestThreadCounts()) {
            XnOpRunOptions options;
            options.inputWidth = extents[i].first;
            options.inputHeight = extents[i].second;
            const XnOpRunResult result = XnRunOpCase(cases[i], threads, options);
            EXPECT_EQ(result.code, CXnErrorCode::NoError) << cases[i].label << " at " << threads;
            // The tolerance also grows with expected values above 1 in magnitude: an output range
            // of 20 gives 0.002, and an expected 8 then allows 0.016.
            EXPECT_EQ(XnCompareOutputs(cases[i], result), "")
                << cases[i].label << " at " << threads;
        }
    }
}

TEST(XnNetwork, TheSmallImageNetworkAt224By224MatchesNumpy)
{
    // The size the speed of the convolutions is judged at: wide enough that
    // the products split over threads and run the whole reduction in chunks.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(R"(
from xn_onnx_converter import convert
from xn_test_network import forward, network

model, weights = network(7)
x = np.random.default_rng(5).standard_normal((1, 3, 224, 224)).astype(np.float32)
y = forward(x, weights)
emit_cases([case(convert(model), [('x', x)], [('y', y.astype(np.float32))],
                 tolerance=1e-4 * float(y.max() - y.min()), label='224 x 224')])
)");
    ASSERT_EQ(cases.size(), 1u);
    for (const int threads : XnTestThreadCounts()) {
        XnOpRunOptions options;
        // The converted model is the same as above, with its smaller input. Without both overrides
        // the byte counts would differ and XnRunOpCase would skip copying the input.
        options.inputWidth = 224;
        options.inputHeight = 224;
        const XnOpRunResult result = XnRunOpCase(cases[0], threads, options);
        EXPECT_EQ(result.code, CXnErrorCode::NoError) << threads;
        EXPECT_EQ(XnCompareOutputs(cases[0], result), "") << threads;
    }
}
