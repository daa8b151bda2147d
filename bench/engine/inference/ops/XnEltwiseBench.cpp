// Eltwise and the int8 ops (EltwiseInt8, FloatToInt8, Int8ToFloat) at T
// threads (_Ek) beside the same execution at one thread (_OneThread), so
// that each printed ratio is time(T) / time(1): the speed-up goal of 0.5 T
// is a ratio of 2 / T or less. Each run reports the dynamic (scratch)
// memory the op plans and its static memory (the per-channel scales)
// beside the sum of its tensors.
#include "engine/inference/ops/XnCpuOps.h"
#include "engine/inference/runtime/XnBufferAllocator.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

struct Released {
    void operator()(CXnRefCountedObjBase* object) const { object->release(); }
};
template <typename T>
using Counted = std::unique_ptr<T, Released>;

const CXnElementType kFloat{};
const CXnElementType kInt8{CXnElementType::Int, 8, 1};

// 1 x 61 x 255 x 257: channels that are not a multiple of 4, odd planes.
const std::vector<int32_t> kPackedShape{1, 61, 255, 257};
constexpr int32_t kEltwiseCount = 8 << 20;

struct TensorSpec {
    std::vector<int32_t> shape;
    CXnElementType type;
    CXnTensorLayout layout;
};

flatbuffers::FlatBufferBuilder EltwiseOp()
{
    flatbuffers::FlatBufferBuilder builder;
    const auto params = xn::CreateXnEltwiseParams(builder, xn::XnEltwiseOperation_Sum);
    builder.Finish(xn::CreateOp(builder, 0, xn::XnOpParams_XnEltwiseParams, params.Union(), 0, 0,
                                XnOpType_Eltwise));
    return builder;
}

flatbuffers::Offset<xn::XnInt8QuantParams> Scales(flatbuffers::FlatBufferBuilder& builder,
                                                  float scale)
{
    const std::vector<float> scales(size_t(kPackedShape[1]), scale);
    return xn::CreateXnInt8QuantParams(builder, 0, 0, 0, builder.CreateVector(scales));
}

flatbuffers::FlatBufferBuilder EltwiseInt8Op()
{
    flatbuffers::FlatBufferBuilder builder;
    const auto params = xn::CreateXnEltwiseInt8Params(builder, 0, Scales(builder, 0.5f),
                                                      Scales(builder, 0.25f), Scales(builder, 2));
    builder.Finish(xn::CreateOp(builder, 0, xn::XnOpParams_XnEltwiseInt8Params, params.Union(), 0,
                                0, XnOpType_EltwiseInt8));
    return builder;
}

flatbuffers::FlatBufferBuilder ConversionOp(int32_t type)
{
    flatbuffers::FlatBufferBuilder builder;
    const auto params = Scales(builder, 40.0f);
    builder.Finish(
        xn::CreateOp(builder, 0, xn::XnOpParams_XnInt8QuantParams, params.Union(), 0, 0, type));
    return builder;
}

// Creates, resizes and runs the op on a backend of `threads` over random
// inputs, and reports its memory.
void RunOp(benchmark::State& state, int threads, const flatbuffers::FlatBufferBuilder& builder,
           const std::vector<TensorSpec>& inputSpecs, const TensorSpec& outputSpec)
{
    XnRegisterCpuOps();
    Counted<CXnCpuBackend> backend(new CXnCpuBackend(threads, 0, 1, 0));
    const auto* op = flatbuffers::GetRoot<xn::Op>(builder.GetBufferPointer());
    std::mt19937 random(5);
    std::vector<Counted<CXnTensor>> owned;
    std::vector<CXnTensor*> inputs;
    int64_t tensorBytes = 0;
    auto make = [&](const TensorSpec& spec) {
        owned.emplace_back(CXnTensor::Create(spec.shape, spec.type, nullptr, spec.layout));
        auto* bytes = static_cast<uint8_t*>(owned.back()->host);
        for (int64_t i = 0; i < owned.back()->size(); ++i)
            bytes[i] = uint8_t(random() & 0x3F); // finite floats, small int8 values
        tensorBytes += owned.back()->size();
        return owned.back().get();
    };
    for (const TensorSpec& spec : inputSpecs)
        inputs.push_back(make(spec));
    const std::vector<CXnTensor*> outputs{make(outputSpec)};
    Counted<CXnExecution> execution(backend->OnCreate(inputs, outputs, op));
    if (!execution || !execution->valid ||
        execution->OnResize(inputs, outputs, op) != CXnErrorCode::NoError) {
        state.SkipWithError("no execution");
        return;
    }
    backend->OnExecuteBegin();
    for (auto _ : state) {
        execution->OnExecute(inputs, outputs);
        benchmark::DoNotOptimize(outputs[0]->host);
    }
    backend->OnExecuteEnd();
    const double megabyte = 1 << 20;
    state.counters["scratchMB"] =
        double(backend->GetAllocator(CXnStorageKind::Dynamic)->Total()) / megabyte;
    state.counters["staticMB"] =
        double(backend->GetAllocator(CXnStorageKind::Static)->Total()) / megabyte;
    state.counters["tensorsMB"] = double(tensorBytes) / megabyte;
}

int Threads(const benchmark::State& state)
{
    return state.range(0) ? int(state.range(0)) : int(std::thread::hardware_concurrency());
}

// The four ops; `threads` 1 for the one-thread side of each pair.
void Eltwise(benchmark::State& state, int threads)
{
    const TensorSpec line{{kEltwiseCount}, kFloat, CXnTensorLayout::NCHW};
    RunOp(state, threads, EltwiseOp(), {line, line, line}, line);
}

void EltwiseInt8(benchmark::State& state, int threads)
{
    const TensorSpec packed{kPackedShape, kInt8, CXnTensorLayout::NC4HW4};
    RunOp(state, threads, EltwiseInt8Op(), {packed, packed}, packed);
}

void FloatToInt8(benchmark::State& state, int threads)
{
    RunOp(state, threads, ConversionOp(XnOpType_FloatToInt8),
          {{kPackedShape, kFloat, CXnTensorLayout::NC4HW4}},
          {kPackedShape, kInt8, CXnTensorLayout::NC4HW4});
}

void Int8ToFloat(benchmark::State& state, int threads)
{
    RunOp(state, threads, ConversionOp(XnOpType_Int8ToFloat),
          {{kPackedShape, kInt8, CXnTensorLayout::NC4HW4}},
          {kPackedShape, kFloat, CXnTensorLayout::NC4HW4});
}

void BM_Eltwise3x8M_Ek(benchmark::State& state)
{
    Eltwise(state, Threads(state));
}
void BM_Eltwise3x8M_OneThread(benchmark::State& state)
{
    Eltwise(state, 1);
}
void BM_EltwiseInt8_Ek(benchmark::State& state)
{
    EltwiseInt8(state, Threads(state));
}
void BM_EltwiseInt8_OneThread(benchmark::State& state)
{
    EltwiseInt8(state, 1);
}
void BM_FloatToInt8_Ek(benchmark::State& state)
{
    FloatToInt8(state, Threads(state));
}
void BM_FloatToInt8_OneThread(benchmark::State& state)
{
    FloatToInt8(state, 1);
}
void BM_Int8ToFloat_Ek(benchmark::State& state)
{
    Int8ToFloat(state, Threads(state));
}
void BM_Int8ToFloat_OneThread(benchmark::State& state)
{
    Int8ToFloat(state, 1);
}

} // namespace

// The argument is the engine's thread count (0: the machine's); the
// one-thread side runs the same argument so that the pairs line up.
#define XN_THREAD_PAIR(work)                                                                       \
    BENCHMARK(BM_##work##_Ek)                                                                      \
        ->Arg(2)                                                                                   \
        ->Arg(4)                                                                                   \
        ->Arg(0)                                                                                   \
        ->UseRealTime()                                                                            \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK(BM_##work##_OneThread)                                                               \
        ->Arg(2)                                                                                   \
        ->Arg(4)                                                                                   \
        ->Arg(0)                                                                                   \
        ->UseRealTime()                                                                            \
        ->Unit(benchmark::kMillisecond)
XN_THREAD_PAIR(Eltwise3x8M);
XN_THREAD_PAIR(EltwiseInt8);
XN_THREAD_PAIR(FloatToInt8);
XN_THREAD_PAIR(Int8ToFloat);
