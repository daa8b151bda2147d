// Pipelines over chains of copy units on the CPU backend.
//
// BM_PlanChain10: prepares a chain of 10 same-size intermediates and reports
// the bytes the dynamic allocator obtained from the system against the sum
// of those tensors (peak_over_sum, goal 0.3 or less).
//
// BM_Run200Copies_Ek runs a prepared pipeline of 200 units that each copy
// 64 KiB; BM_Run200Copies_Loop calls the same executions in a plain loop.
#include "engine/inference/runtime/XnBufferAllocator.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnPipeline.h"
#include "engine/inference/runtime/XnSchedule.h"
#include "tests/engine/inference/runtime/XnRuntimeTestObjects.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// An op type slot without an execution of the runtime's own.
constexpr int32_t kCopyType = 450;
constexpr int32_t kInputType = 34;

class CopyCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>&, const std::vector<CXnTensor*>&,
                           const xn::Op*, CXnBackend* backend) const override
    {
        return new XnCopyingExecution(backend);
    }
};

// Input (floats of `elements`) followed by `units` copies in a chain.
flatbuffers::DetachedBuffer ChainModel(int units, int elements)
{
    flatbuffers::FlatBufferBuilder builder;
    std::vector<flatbuffers::Offset<xn::Op>> ops;
    std::vector<std::string> names{"t0"};
    const std::vector<int32_t> dims{elements};
    ops.push_back(xn::CreateOp(
        builder, 0, xn::XnOpParams_XnInputParams,
        xn::CreateXnInputParams(builder, builder.CreateVector(dims), 1, xn::XnDataFormat_NCHW)
            .Union(),
        builder.CreateString("in"), builder.CreateVector(std::vector<int32_t>{0}), kInputType));
    for (int i = 0; i < units; ++i) {
        names.push_back("t" + std::to_string(i + 1));
        ops.push_back(xn::CreateOp(builder, builder.CreateVector(std::vector<int32_t>{i}),
                                   xn::XnOpParams_NONE, 0, builder.CreateString(names.back()),
                                   builder.CreateVector(std::vector<int32_t>{i + 1}), kCopyType));
    }
    const auto opList = builder.CreateVector(ops);
    const auto tensorNames = builder.CreateVectorOfStrings(names);
    builder.Finish(xn::CreateXnModel(builder, 0, 0, 0, opList, 0, 0, 0, tensorNames));
    return builder.Release();
}

// A chain scheduled and prepared as a session prepares it.
struct PreparedChain {
    PreparedChain(int units, int elements)
        : buffer(ChainModel(units, elements)),
          info(XnSchedule(xn::GetXnModel(buffer.data()), {CXnScheduleConfig{}})),
          backend(new CXnCpuBackend(1, 0, 0, 1))
    {
        static const bool registered = CXnCpuBackend::AddCreator(kCopyType, new CopyCreator);
        (void)registered;
        for (auto& [useCount, tensor] : info.tensors)
            tensor->useCount = useCount;
        backend->OnResetBuffers();
        pipeline = new CXnPipeline(info.paths[0].units, backend, backend);
        prepared = pipeline->Prepare() == CXnErrorCode::NoError;
    }
    ~PreparedChain()
    {
        pipeline->release();
        info.tensors.clear();
        backend->release();
    }

    flatbuffers::DetachedBuffer buffer;
    CXnScheduleInfo info;
    CXnCpuBackend* backend;
    CXnPipeline* pipeline = nullptr;
    bool prepared = false;
};

void BM_PlanChain10(benchmark::State& state)
{
    constexpr int kElements = 1 << 16;
    double ratio = 0;
    for (auto _ : state) {
        PreparedChain chain(10, kElements);
        if (!chain.prepared)
            state.SkipWithError("preparation failed");
        const double obtained =
            double(chain.backend->GetAllocator(CXnStorageKind::Dynamic)->Total());
        ratio = obtained / (10.0 * kElements * sizeof(float));
    }
    state.counters["peak_over_sum"] = ratio;
}

constexpr int kUnits = 200;
constexpr int kCopyElements = 64 * 1024 / sizeof(float);

void BM_Run200Copies_Ek(benchmark::State& state)
{
    PreparedChain chain(kUnits, kCopyElements);
    if (!chain.prepared)
        state.SkipWithError("preparation failed");
    for (auto _ : state)
        benchmark::DoNotOptimize(chain.pipeline->Execute());
}

void BM_Run200Copies_Loop(benchmark::State& state)
{
    PreparedChain chain(kUnits, kCopyElements);
    if (!chain.prepared)
        state.SkipWithError("preparation failed");
    for (auto _ : state) {
        for (const auto& unit : chain.pipeline->units())
            benchmark::DoNotOptimize(unit->execution->OnExecute(unit->inputs, unit->outputs));
    }
}

} // namespace

BENCHMARK(BM_PlanChain10)->Iterations(20);
BENCHMARK(BM_Run200Copies_Ek);
BENCHMARK(BM_Run200Copies_Loop);
