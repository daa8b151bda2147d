#include "engine/inference/ops/XnCpuSigmoid.h"

#include "tests/engine/inference/ops/XnElementModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

// Exactly the fast exponential followed by a true division, and within that
// exponential's error of the sigmoid in float64.
TEST(XnCpuSigmoid, FollowsTheFastExponentialAndStaysNearFloat64)
{
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(XnElementModels()) + R"(
cases = []
for shape in ([1, 1, 1, 3], [1, 3, 5, 7], [2, 4, 16, 17]):
    x = values(shape, len(cases)) * 5
    x.reshape(-1)[:3] = (-90, 90, -0.0)
    e = reference.exp_neg(x.reshape(-1))
    exact = (np.float32(1) / (np.float32(1) + e)).astype(np.float32).reshape(shape)
    cases.append(element_case(81, x, exact, label=f'kernel {shape}'))
    true = (1 / (1 + np.exp(-x.astype(np.float64)))).astype(np.float32)
    cases.append(element_case(81, x, true, tolerance=2e-6, label=f'float64 {shape}'))
emit_cases(cases)
)");
    XnExpectCasesPass(cases);
}
