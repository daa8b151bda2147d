#include "engine/inference/ops/XnCpuSqueeze.h"

#include "tests/engine/inference/ops/XnLayoutModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

TEST(XnCpuSqueeze, SqueezeAndUnsqueezeKeepTheValues)
{
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(XnLayoutModels()) + R"(
def axes(*values):
    return Table('XnSqueezeParams', axes=i32(*values)) if values else Table('XnSqueezeParams')

x = values([1, 3, 1, 5])
n = np.arange(15, dtype=np.int32).reshape(3, 5)
emit_cases([
    layout_case(90, x, x.reshape(3, 5), axes()),
    layout_case(90, x, x.reshape(3, 1, 5), axes(0)),
    layout_case(90, x, x.reshape(1, 3, 5), axes(2)),
    layout_case(107, n, n.reshape(1, 3, 1, 5), axes(0, 2)),
    layout_case(107, n, n.reshape(3, 5, 1), axes(2)),
])
)");
    XnExpectCasesPass(cases);
}
