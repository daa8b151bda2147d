// Eltwise and the int8 ops (EltwiseInt8, FloatToInt8, Int8ToFloat) at T
// threads (_Ek) beside the same execution at one thread (_OneThread), so
// that each printed ratio is time(T) / time(1): the speed-up goal of 0.5 T
// is a ratio of 2 / T or less. Each run reports the dynamic (scratch)
// memory the op plans and its static memory (the per-channel scales)
// beside the sum of its tensors.
#include "bench/engine/inference/ops/XnBenchSupport.h"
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
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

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
    XnBenchCounted<CXnCpuBackend> backend(new CXnCpuBackend(threads, 0, 1, 0));
    const auto* op = flatbuffers::GetRoot<xn::Op>(builder.GetBufferPointer());
    std::mt19937 random(5);
    std::vector<XnBenchCounted<CXnTensor>> owned;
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
    XnBenchCounted<CXnExecution> execution(backend->OnCreate(inputs, outputs, op));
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

// The four ops at a thread count.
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

// Each op as a pair: BM_<op>_Ek at the argument's thread count (0: the
// machine's) and BM_<op>_OneThread at one thread under the same argument,
// so that the pairs line up.
const bool kRegistered = [] {
    const std::pair<const char*, void (*)(benchmark::State&, int)> ops[] = {
        {"Eltwise3x8M", Eltwise},
        {"EltwiseInt8", EltwiseInt8},
        {"FloatToInt8", FloatToInt8},
        {"Int8ToFloat", Int8ToFloat},
    };
    for (const auto& [name, run] : ops) {
        for (const bool one : {false, true}) {
            const std::string title = std::string("BM_") + name + (one ? "_OneThread" : "_Ek");
            benchmark::RegisterBenchmark(title.c_str(),
                                         [run = run, one](benchmark::State& state) {
                                             const int threads =
                                                 state.range(0)
                                                     ? int(state.range(0))
                                                     : int(std::thread::hardware_concurrency());
                                             run(state, one ? 1 : threads);
                                         })
                ->Arg(2)
                ->Arg(4)
                ->Arg(0)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace
