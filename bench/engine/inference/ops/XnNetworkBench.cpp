// The small image network of the end-to-end test (3x3 stride 2 with ReLU6,
// depthwise 3x3, 1x1 expand and project with a residual add, max pooling, a
// Winograd-sized 3x3, global average pooling, a 1x1 classifier, softmax) on
// its 1 x 3 x 97 x 65 input, scheduled and prepared as a session does.
//
// BM_Network_Ek runs it at the argument's thread count (0: the machine's),
// BM_Network_OneThread at 1 thread: their ratio is the time at T threads
// over the time at 1 (goal 2 / T or less). Each run reports the dynamic
// memory the plan obtained (intermediates and scratch) beside the sum of
// the intermediate tensors (peak_over_sum, goal 0.5 or less).
#include "bench/engine/inference/ops/XnBenchSupport.h"
#include "engine/inference/ops/XnCpuOps.h"
#include "engine/inference/runtime/XnBufferAllocator.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnModelBuffer.h"
#include "engine/inference/runtime/XnPipeline.h"
#include "engine/inference/runtime/XnSchedule.h"
#include "engine/inference/runtime/XnTensor.h"
#include "tests/support/XnModelBuilder.h"

#include <benchmark/benchmark.h>

namespace {

const std::string& NetworkModel()
{
    static const std::string model = XnRunModelScript(R"(
from xn_onnx_converter import convert
from xn_test_network import network
emit(convert(network(7)[0]))
)");
    return model;
}

struct PreparedNetwork {
    explicit PreparedNetwork(int threads)
        : info(XnSchedule(XnGetModel(NetworkModel().data()), {CXnScheduleConfig{}})),
          backend(new CXnCpuBackend(threads, 0, 1, 0))
    {
        XnRegisterCpuOps();
        for (auto& [useCount, tensor] : info.tensors)
            tensor->useCount = useCount;
        pipeline = new CXnPipeline(info.paths[0].units, backend, backend);
        prepared = pipeline->Prepare() == CXnErrorCode::NoError;
    }
    ~PreparedNetwork()
    {
        pipeline->release();
        info.tensors.clear();
        backend->release();
    }

    // Bytes of every tensor that is neither an input, an output nor a constant.
    double IntermediateBytes() const
    {
        double sum = 0;
        for (const auto& entry : info.tensors) {
            if (entry.second->usage == CXnTensorUsage::Normal)
                sum += double(entry.second->size());
        }
        return sum;
    }

    CXnScheduleInfo info;
    CXnCpuBackend* backend;
    CXnPipeline* pipeline = nullptr;
    bool prepared = false;
};

void RunNetwork(benchmark::State& state, int threads)
{
    if (NetworkModel().empty()) {
        state.SkipWithError("the model script failed");
        return;
    }
    PreparedNetwork network(threads);
    if (!network.prepared) {
        state.SkipWithError("preparation failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(network.pipeline->Execute());
    state.counters["peak_over_sum"] =
        double(network.backend->GetAllocator(CXnStorageKind::Dynamic)->Total()) /
        network.IntermediateBytes();
    state.counters["threads"] = threads;
}

void BM_Network_Ek(benchmark::State& state)
{
    RunNetwork(state, XnBenchThreads(state));
}

void BM_Network_OneThread(benchmark::State& state)
{
    RunNetwork(state, 1);
}

void NetworkThreadCounts(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(2)->Arg(4)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Network_Ek)->Apply(NetworkThreadCounts);
BENCHMARK(BM_Network_OneThread)->Apply(NetworkThreadCounts);
