// Verifying a model buffer of 1,000,000 tables (_Ek) beside flatc's generated
// verifier alone with the same options (_Flatc). The heap_allocations
// counter shows what verification asked of the heap: nothing beyond the buffer.
#include "bench/support/EkCountingAllocator.h"
#include "engine/inference/runtime/XnModelBuffer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// 333,333 convolution ops of three tables each (op, parameters, geometry) and
// the model: 1,000,000 tables, with index lists and names.
const flatbuffers::DetachedBuffer& MillionTableModel()
{
    static const flatbuffers::DetachedBuffer buffer = [] {
        flatbuffers::FlatBufferBuilder builder(64 << 20);
        std::vector<flatbuffers::Offset<xn::Op>> ops;
        for (int i = 0; i < 333333; ++i) {
            const auto geometry = xn::CreateXnConvolutionGeometry(builder, 1, 1, 3, 3);
            const auto params = xn::CreateXnConvolutionParams(builder, geometry);
            const std::vector<int32_t> inputs{i}, outputs{i + 1};
            ops.push_back(xn::CreateOp(builder, builder.CreateVector(inputs),
                                       xn::XnOpParams_XnConvolutionParams, params.Union(),
                                       builder.CreateString("conv" + std::to_string(i)),
                                       builder.CreateVector(outputs), 12));
        }
        builder.Finish(xn::CreateXnModel(builder, 0, 0, 0, builder.CreateVector(ops)));
        return builder.Release();
    }();
    return buffer;
}

template <typename Verify>
void RunVerification(benchmark::State& state, Verify verify)
{
    const flatbuffers::DetachedBuffer& buffer = MillionTableModel();
    const uint64_t before = EkHeapAllocationCount().load();
    for (auto _ : state) {
        if (!verify(buffer.data(), buffer.size()))
            state.SkipWithError("the buffer did not verify");
    }
    state.counters["heap_allocations"] = double(EkHeapAllocationCount().load() - before);
    state.counters["buffer_mb"] = double(buffer.size()) / (1 << 20);
}

void BM_Verify1MTables_Ek(benchmark::State& state)
{
    RunVerification(
        state, [](const uint8_t* data, size_t size) { return XnVerifyModelBuffer(data, size); });
}

void BM_Verify1MTables_Flatc(benchmark::State& state)
{
    RunVerification(state, [](const uint8_t* data, size_t size) {
        flatbuffers::Verifier::Options options;
        options.max_depth = 64;
        options.max_tables = 1000000;
        flatbuffers::Verifier verifier(data, size, options);
        return xn::VerifyXnModelBuffer(verifier);
    });
}

} // namespace

BENCHMARK(BM_Verify1MTables_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Verify1MTables_Flatc)->Unit(benchmark::kMillisecond);
