// A network run again on inputs of the shape it was prepared for reuses what
// its first run set up: no heap allocation in any run after it (pool tasks,
// layout conversions and element-wise passes included), the same output bit
// for bit.
#include "bench/support/EkCountingAllocator.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

TEST(XnSteadyRuns, RunsAfterTheFirstAllocateNothingAndRepeatTheOutputBitForBit)
{
    // Layout conversion of the input, convolutions, clip, relu, add, max and
    // global average pooling, softmax.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(R"(
from xn_onnx_converter import convert
from xn_test_network import INPUT_SHAPE, forward, network

model, weights = network(11)
x = np.random.default_rng(13).standard_normal(INPUT_SHAPE).astype(np.float32)
y = forward(x, weights)
emit_cases([case(convert(model), [('x', x)], [('y', y.astype(np.float32))],
                 tolerance=1e-4 * float(y.max() - y.min()))])
)");
    ASSERT_EQ(cases.size(), 1u);
    for (const int threads : XnTestThreadCounts()) {
        const XnOpRunResult once = XnRunOpCase(cases[0], threads);
        uint64_t allocations = ~uint64_t(0);
        XnOpRunOptions options;
        options.afterRun = [&](CXnSession* session) {
            // Each run is fed as a caller feeds it: the inputs copied in
            // from host tensors made once.
            std::vector<std::pair<CXnTensor*, XnTensorPtr>> inputs;
            for (const XnCaseArray& array : cases[0].inputs) {
                CXnTensor* input = session->GetInput(array.name.c_str());
                ASSERT_TRUE(input && input->size() == int64_t(array.bytes.size()));
                XnTensorPtr host(new CXnTensor(input, input->layout, true));
                std::memcpy(host->host, array.bytes.data(), array.bytes.size());
                inputs.emplace_back(input, std::move(host));
            }
            const uint64_t before = EkHeapAllocationCount().load();
            for (int run = 0; run < 3; ++run) {
                for (const auto& [input, host] : inputs)
                    input->CopyFromHostTensor(host.get());
                EXPECT_EQ(session->Run(), CXnErrorCode::NoError) << "run " << run;
            }
            allocations = EkHeapAllocationCount().load() - before;
        };
        const XnOpRunResult repeated = XnRunOpCase(cases[0], threads, options);
        if (EkHeapAllocationsAreCounted()) {
            EXPECT_EQ(allocations, 0u) << threads << " threads";
        }
        EXPECT_EQ(XnCompareOutputs(cases[0], repeated), "") << threads << " threads";
        ASSERT_EQ(repeated.outputs.size(), once.outputs.size());
        for (size_t k = 0; k < once.outputs.size(); ++k)
            EXPECT_EQ(repeated.outputs[k].bytes, once.outputs[k].bytes) << threads << " threads";
    }
}
