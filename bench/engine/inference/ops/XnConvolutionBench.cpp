// The convolution executions (_Ek) beside the reference on the same shapes:
// im2col plus OpenBLAS cblas_sgemm for the tiled and Winograd layers, the
// same layer kept tiled by backend mode 2 for the Winograd ones, cblas_sgemm
// of the same M, N, K for the 1x1 layers (OpenBLAS set to the same thread
// count), a plain direct loop over planar data for the depthwise layers,
// and the Strassen split plan beside the depth-0 plan of the same product.
// The argument is the thread count (0: the processors the process may run
// on), so the speed-up at T threads is the time at 1 over the time at T.
// Each engine run also reports the dynamic memory its plan holds beside the
// sum of its tensors, and the static memory of its packed or transformed
// weights beside the plain weights' size. The int8 convolution runs beside
// the same layer in float on the tiled path.
#include "engine/inference/ops/XnConvolutionDepthwise.h"
#include "engine/inference/ops/XnConvolutionFactory.h"
#include "engine/inference/ops/XnCpuConvInt8.h"
#include "engine/inference/ops/XnStrassenMatrixComputer.h"
#include "engine/inference/runtime/XnBufferAllocator.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnTensor.h"

#include "bench/engine/inference/ops/XnBenchSupport.h"

#include "bench/support/EkBenchRandom.h"

#include <benchmark/benchmark.h>
#include <cblas.h>

#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// Times convolution layers in the engine and in plain references, both driven by the same Layer
// description. For the float engine runs a Layer becomes a serialized op, packed tensors and a
// backend; the execution is created and resized once, and the loop repeats OnExecute alone. The
// references build planar data of the same shape and do the arithmetic directly or through
// cblas_sgemm. Most benchmark functions are thin wrappers that choose a backend mode, and the
// registrations at the end pair them by giving both sides the same case name and layer.
struct Layer {
    int inputChannels, outputChannels, kernel, stride, pad, size;
    bool depthwise = false;
    // Integer division drops a last partial step: 112 wide with kernel 3, stride 2 and pad 1 gives
    // (112 + 2 - 3) / 2 + 1 = 55 + 1 = 56. Dilation is taken as 1, which matches the geometry
    // written into the ops.
    int outputSize() const { return (size + 2 * pad - kernel) / stride + 1; }
    // Input channels each output channel reads.
    int groupInputs() const { return depthwise ? 1 : inputChannels; }
};

// The values follow Layer's field order: input channels, output channels, kernel, stride, pad,
// size. Pad 1 keeps a 3x3 unit-stride layer at its size: (56 + 2 - 3) / 1 + 1 = 56.
constexpr Layer k3x3At56{64, 64, 3, 1, 1, 56};
constexpr Layer k3x3Stride2At112{32, 64, 3, 2, 1, 112};
constexpr Layer k5x5Stride2At56{32, 64, 5, 2, 2, 56};
constexpr Layer k7x7Stride2At224{3, 64, 7, 2, 3, 224};
constexpr Layer k3x3At112{32, 32, 3, 1, 1, 112};
constexpr Layer k3x3At28{128, 128, 3, 1, 1, 28};
// A depthwise layer needs equal input and output channel counts, because the direct reference uses
// the output channel's index to find its input plane.
constexpr Layer kDepthwise3x3At112{128, 128, 3, 1, 1, 112, true};
constexpr Layer kDepthwise5x5Stride2At112{128, 128, 5, 2, 2, 112, true};
constexpr Layer k1x1At56{64, 64, 1, 1, 0, 56};
// The thread scaling of layers with 64 channels at 112 x 112.
constexpr Layer k3x3At112Wide{64, 64, 3, 1, 1, 112};
constexpr Layer k1x1At112{64, 64, 1, 1, 0, 112};
constexpr Layer k1x1From256At28{256, 64, 1, 1, 0, 28};

std::vector<float> Random(size_t count)
{
    return EkBenchRandomFloats(count, 5);
}

// The layer's op in a buffer of its own: weights [oc][ic][k][k], biases.
flatbuffers::FlatBufferBuilder LayerOp(const Layer& layer)
{
    // FlatBuffers does not allow a vector, string or table to be started inside an unfinished
    // table, so geometry, weights and biases are written before the params that refer to them, and
    // the params before the op.
    flatbuffers::FlatBufferBuilder builder;
    // The output channel count is passed before the input count, the reverse of Layer's field
    // order; swapping them would go unnoticed on the layers where both are equal.
    const auto geometry = xn::CreateXnConvolutionGeometry(
        builder, layer.pad, layer.pad, layer.kernel, layer.kernel, layer.stride, layer.stride, 1, 1,
        xn::XnPadMode_Explicit, 1, layer.outputChannels, layer.inputChannels);
    // For 64 to 64 channels with a 3x3 kernel this is 64 * 64 * 9 = 36,864 floats; a depthwise
    // layer of 128 channels needs only 128 * 1 * 9 = 1,152.
    const auto weights = builder.CreateVector(
        Random(size_t(layer.outputChannels) * layer.groupInputs() * layer.kernel * layer.kernel));
    const auto biases = builder.CreateVector(Random(size_t(layer.outputChannels)));
    const auto params = xn::CreateXnConvolutionParams(builder, geometry, weights, biases);
    // The op type follows the same depthwise flag that selects the creator in RunLayer, so the two
    // have to change together.
    builder.Finish(xn::CreateOp(builder, 0, xn::XnOpParams_XnConvolutionParams, params.Union(),
                                builder.CreateString("conv"), 0, layer.depthwise ? 13 : 12));
    // The builder owns the serialized bytes, so the caller must keep it alive for as long as it
    // reads the op.
    return builder;
}

XnBenchCounted<CXnTensor> Packed(int channels, int size)
{
    XnBenchCounted<CXnTensor> tensor(CXnTensor::Create({1, channels, size, size}, CXnElementType{},
                                                       nullptr, CXnTensorLayout::NC4HW4));
    // size() is used as a byte count, hence the division by 4 to get floats. The whole storage is
    // filled, whatever part of it the packed layout uses for padding.
    const std::vector<float> values = Random(size_t(tensor->size() / 4));
    std::memcpy(tensor->host, values.data(), values.size() * sizeof(float));
    return tensor;
}

// The layer's execution from its creator on a backend of `mode`.
void RunLayer(benchmark::State& state, const Layer& layer, uint32_t mode)
{
    // Declared first so that it is released last: locals go in reverse order, so the execution,
    // the tensors and the op buffer are gone before this reference to the backend is dropped.
    XnBenchCounted<CXnCpuBackend> backend(new CXnCpuBackend(XnBenchThreads(state), mode, 1, 0));
    const flatbuffers::FlatBufferBuilder op = LayerOp(layer);
    // Points into the builder's buffer without copying, so `op` has to outlive every use of
    // `model`.
    const auto* model = flatbuffers::GetRoot<xn::Op>(op.GetBufferPointer());
    XnBenchCounted<CXnTensor> input = Packed(layer.inputChannels, layer.size);
    XnBenchCounted<CXnTensor> output = Packed(layer.outputChannels, layer.outputSize());
    const CXnConvolutionFactory factory;
    const CXnCpuConvolutionDepthwiseCreator depthwise;
    // Both creators are locals of the whole function, so the pointer stays valid whichever one it
    // ends up at.
    const CXnCpuBackend::Creator* creator = &factory;
    if (layer.depthwise)
        creator = &depthwise;
    XnBenchCounted<CXnExecution> execution(
        creator->OnCreate({input.get()}, {output.get()}, model, backend.get()));
    // A creator may return nothing, so that is tested before the resize is tried. Creation and
    // resize both happen ahead of the loop, which keeps whatever they prepare out of the measured
    // time.
    if (!execution ||
        execution->OnResize({input.get()}, {output.get()}, model) != CXnErrorCode::NoError) {
        state.SkipWithError("no execution");
        return;
    }
    for (auto _ : state) {
        // The same tensors are passed as at the resize; the output is simply overwritten on each
        // round.
        execution->OnExecute({input.get()}, {output.get()});
        benchmark::DoNotOptimize(output->host);
    }
    const double megabyte = 1 << 20;
    // The backend was made for this run alone, so its allocator totals belong to this layer and
    // not to benchmarks that ran earlier.
    state.counters["planMB"] =
        double(backend->GetAllocator(CXnStorageKind::Dynamic)->Total()) / megabyte;
    state.counters["tensorsMB"] = double(input->size() + output->size()) / megabyte;
    state.counters["weightsMB"] =
        double(backend->GetAllocator(CXnStorageKind::Static)->Total()) / megabyte;
    // What the weights would take as bare floats, to read weightsMB against: 64 * 64 * 3 * 3 * 4
    // bytes = 147,456 bytes, or about 0.14 MB. The leading double keeps the product out of int
    // arithmetic.
    state.counters["plainWeightsMB"] = double(layer.outputChannels) * layer.groupInputs() *
                                       layer.kernel * layer.kernel * sizeof(float) / megabyte;
}

// Declared ahead because BM_WinogradGemm_OpenBLAS calls it before its definition.
void BM_Convolution_OpenBLAS(benchmark::State& state, const Layer& layer);

// Mode 2 keeps 3x3 unit-stride layers tiled.
void BM_Convolution_Ek(benchmark::State& state, const Layer& layer)
{
    RunLayer(state, layer, 2);
}

// Winograd beside the same layer kept tiled, and (as WinogradGemm) beside
// im2col plus cblas_sgemm.
void BM_Winograd_Ek(benchmark::State& state, const Layer& layer)
{
    // Mode 0 is the only difference from BM_Winograd_Tiled, so the gap between their times comes
    // from what the factory chooses in each mode.
    RunLayer(state, layer, 0);
}

void BM_Winograd_Tiled(benchmark::State& state, const Layer& layer)
{
    RunLayer(state, layer, 2);
}

// Does the same work as BM_Winograd_Ek; the second name exists so that its results line up with
// BM_WinogradGemm_OpenBLAS.
void BM_WinogradGemm_Ek(benchmark::State& state, const Layer& layer)
{
    RunLayer(state, layer, 0);
}

void BM_WinogradGemm_OpenBLAS(benchmark::State& state, const Layer& layer)
{
    BM_Convolution_OpenBLAS(state, layer);
}

void BM_Depthwise_Ek(benchmark::State& state, const Layer& layer)
{
    // The layer's depthwise flag, not this wrapper, routes the run to the depthwise creator.
    RunLayer(state, layer, 0);
}

// Per channel, per output pixel, the window's taps inside the input, on
// planar data; single-threaded.
void BM_Depthwise_Direct(benchmark::State& state, const Layer& layer)
{
    const int k = layer.kernel, out = layer.outputSize(), size = layer.size;
    const std::vector<float> input = Random(size_t(layer.inputChannels) * size * size);
    const std::vector<float> weights = Random(size_t(layer.outputChannels) * k * k);
    const std::vector<float> biases = Random(size_t(layer.outputChannels));
    std::vector<float> output(size_t(layer.outputChannels) * out * out);
    for (auto _ : state) {
        for (int c = 0; c < layer.outputChannels; ++c) {
            // The plane is found by output channel, one input plane to each kernel.
            const float* plane = input.data() + size_t(c) * size * size;
            const float* kernel = weights.data() + size_t(c) * k * k;
            for (int oy = 0; oy < out; ++oy) {
                for (int ox = 0; ox < out; ++ox) {
                    float sum = biases[size_t(c)];
                    for (int r = 0; r < k; ++r) {
                        // Maps a kernel row to an input row. With kernel 5, stride 2 and pad 2,
                        // output row 0 covers input rows -2 to 2 and reads only 0 to 2; output row
                        // 55 covers 108 to 112 and reads up to 111.
                        const int y = oy * layer.stride - layer.pad + r;
                        if (y < 0 || y >= size)
                            continue;
                        for (int q = 0; q < k; ++q) {
                            const int x = ox * layer.stride - layer.pad + q;
                            // Skipping a tap outside the input gives the same sum as padding the
                            // input with zeros.
                            if (x >= 0 && x < size)
                                sum += plane[y * size + x] * kernel[r * k + q];
                        }
                    }
                    output[(size_t(c) * out + oy) * out + ox] = sum;
                }
            }
        }
        benchmark::DoNotOptimize(output.data());
    }
}

// NCHW im2col (rows ic * k * k, columns positions), then the weights times it.
void BM_Convolution_OpenBLAS(benchmark::State& state, const Layer& layer)
{
    // The setting is global to OpenBLAS and outlasts this function, so each OpenBLAS benchmark
    // sets it again. It governs the product only: the im2col loops below run on the calling thread
    // at any argument.
    openblas_set_num_threads(XnBenchThreads(state));
    const int k = layer.kernel, out = layer.outputSize(), positions = out * out;
    // One row for each weight of an output channel. For 64 channels and a 3x3 kernel at 56 x 56
    // that is 576 rows by 3,136 columns, about 1.8 million floats.
    const int rows = layer.inputChannels * k * k;
    const std::vector<float> input = Random(size_t(layer.inputChannels) * layer.size * layer.size);
    const std::vector<float> weights = Random(size_t(layer.outputChannels) * rows);
    std::vector<float> columns(size_t(rows) * positions),
        output(size_t(layer.outputChannels) * positions);
    // The im2col is inside the timed loop because it is part of what this route costs for every
    // new input.
    for (auto _ : state) {
        {
            for (int c = 0; c < layer.inputChannels; ++c) {
                for (int r = 0; r < k; ++r) {
                    for (int q = 0; q < k; ++q) {
                        // Rows are ordered by channel, kernel row, then kernel column, the order
                        // of the weights within an output channel. With k = 3, channel 1, kernel
                        // row 2, column 0 is row (1 * 3 + 2) * 3 + 0 = 15.
                        float* row = columns.data() + size_t((c * k + r) * k + q) * positions;
                        for (int oy = 0; oy < out; ++oy) {
                            const int y = oy * layer.stride - layer.pad + r;
                            for (int ox = 0; ox < out; ++ox) {
                                const int x = ox * layer.stride - layer.pad + q;
                                const bool inside =
                                    y >= 0 && y < layer.size && x >= 0 && x < layer.size;
                                // Positions in the padding must be written as zero, since the
                                // product reads every element of the matrix.
                                row[oy * out + ox] =
                                    inside ? input[(size_t(c) * layer.size + y) * layer.size + x]
                                           : 0.0f;
                            }
                        }
                    }
                }
            }
        }
        // Output channels x rows times rows x positions. In row-major order each leading dimension
        // is the matrix's column count, hence rows, positions, positions. Beta 0 overwrites the
        // output, so nothing accumulates between rounds; no biases are added here.
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, layer.outputChannels, positions,
                    rows, 1.0f, weights.data(), rows, columns.data(), positions, 0.0f,
                    output.data(), positions);
        benchmark::DoNotOptimize(output.data());
    }
}

// The layer as ConvInt8 on int8 tensors, with random weights, biases and
// scales.
void BM_ConvInt8_Ek(benchmark::State& state, const Layer& layer)
{
    XnBenchCounted<CXnCpuBackend> backend(new CXnCpuBackend(XnBenchThreads(state), 0, 1, 0));
    flatbuffers::FlatBufferBuilder builder;
    const auto geometry = xn::CreateXnConvolutionGeometry(
        builder, layer.pad, layer.pad, layer.kernel, layer.kernel, layer.stride, layer.stride, 1, 1,
        xn::XnPadMode_Explicit, 1, layer.outputChannels, layer.inputChannels);
    // The fixed seed makes every run repeat the same values. Weights, input and output draw from
    // this one generator in that order, so reordering them changes the data.
    std::mt19937 random(7);
    // Sized with inputChannels and not groupInputs(), so this function is for layers that are not
    // depthwise.
    std::vector<int8_t> weights(size_t(layer.outputChannels) * layer.inputChannels * layer.kernel *
                                layer.kernel);
    // The remainder 0 to 255 wraps into the full int8 range: 200 becomes -56.
    for (int8_t& weight : weights)
        weight = int8_t(random() % 256);
    // Biases and scales are the same for every output channel, 1000 and 1/4096; only the weights
    // and the tensors vary.
    const std::vector<int32_t> biases(size_t(layer.outputChannels), 1000);
    const std::vector<float> scales(size_t(layer.outputChannels), 1.0f / 4096);
    // The three vectors are arguments, so they are complete before the table that holds their
    // offsets is started.
    const auto quant =
        xn::CreateXnInt8QuantParams(builder, builder.CreateVector(weights),
                                    builder.CreateVector(biases), builder.CreateVector(scales));
    // The float weights and biases are passed as 0, a null offset in FlatBuffers, so the op
    // carries its weights only in the quantized params.
    const auto params = xn::CreateXnConvolutionParams(builder, geometry, 0, 0, 0, quant);
    builder.Finish(xn::CreateOp(builder, 0, xn::XnOpParams_XnConvolutionParams, params.Union(),
                                builder.CreateString("conv"), 0, 513));
    const auto* op = flatbuffers::GetRoot<xn::Op>(builder.GetBufferPointer());
    const CXnElementType int8{CXnElementType::Int, 8, 1};
    const auto packed = [&](int channels, int size) {
        XnBenchCounted<CXnTensor> tensor(
            CXnTensor::Create({1, channels, size, size}, int8, nullptr, CXnTensorLayout::NC4HW4));
        // With one byte per element, size() is also the element count, so there is no division by
        // 4 as in Packed.
        for (int64_t i = 0; i < tensor->size(); ++i)
            static_cast<int8_t*>(tensor->host)[i] = int8_t(random() % 256);
        return tensor;
    };
    XnBenchCounted<CXnTensor> input = packed(layer.inputChannels, layer.size);
    XnBenchCounted<CXnTensor> output = packed(layer.outputChannels, layer.outputSize());
    XnBenchCounted<CXnExecution> execution(
        CXnCpuConvInt8Creator().OnCreate({input.get()}, {output.get()}, op, backend.get()));
    // The same order as in RunLayer: a missing execution is caught first, and the resize is done
    // once, outside the measured loop.
    if (!execution ||
        execution->OnResize({input.get()}, {output.get()}, op) != CXnErrorCode::NoError) {
        state.SkipWithError("no execution");
        return;
    }
    for (auto _ : state) {
        execution->OnExecute({input.get()}, {output.get()});
        benchmark::DoNotOptimize(output->host);
    }
}

// Mode 2 keeps Winograd out of the float side, so the int8 layer is measured against tiled float
// work on the same shape.
void BM_ConvInt8_FloatTiled(benchmark::State& state, const Layer& layer)
{
    RunLayer(state, layer, 2);
}

// The same run as BM_Convolution_Ek under a name that pairs with the 1x1 reference.
void BM_Convolution1x1_Ek(benchmark::State& state, const Layer& layer)
{
    BM_Convolution_Ek(state, layer);
}

// The 1x1 reference is the product alone: the input is the right matrix.
void BM_Convolution1x1_OpenBLAS(benchmark::State& state, const Layer& layer)
{
    openblas_set_num_threads(XnBenchThreads(state));
    // Takes the input size as the output size, which holds for kernel 1, stride 1 and pad 0: (56 -
    // 1) / 1 + 1 = 56.
    const int positions = layer.size * layer.size;
    const std::vector<float> input = Random(size_t(layer.inputChannels) * positions);
    const std::vector<float> weights = Random(size_t(layer.outputChannels) * layer.inputChannels);
    std::vector<float> output(size_t(layer.outputChannels) * positions);
    for (auto _ : state) {
        // With a 1x1 kernel an im2col would only copy the input, so the input serves directly. For
        // 256 to 64 channels at 28 x 28 the product is M = 64, N = 784, K = 256.
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, layer.outputChannels, positions,
                    layer.inputChannels, 1.0f, weights.data(), layer.inputChannels, input.data(),
                    positions, 0.0f, output.data(), positions);
        benchmark::DoNotOptimize(output.data());
    }
}

// e = 1200, l = h = 256 on all the backend's threads, split (depth 5) or not.
void StrassenProduct(benchmark::State& state, int depth)
{
    constexpr int e = 1200, l = 256, h = 256;
    XnBenchCounted<CXnCpuBackend> backend(new CXnCpuBackend(XnBenchThreads(state), 0, 1, 0));
    // Columns are stored in blocks of four, each block holding `extent` rows of 4 floats, so the
    // column counts passed in must be multiples of 4.
    const auto matrix = [](int blocks, int extent) {
        XnBenchCounted<CXnTensor> tensor(CXnTensor::Create({blocks, extent, 4}, CXnElementType{},
                                                           nullptr, CXnTensorLayout::NCHW));
        const std::vector<float> values = Random(size_t(tensor->size() / 4));
        std::memcpy(tensor->host, values.data(), values.size() * sizeof(float));
        return tensor;
    };
    // a is 1200 x 256 in 64 blocks, b is 256 x 256 in 64 blocks and c is 1200 x 256 in 64 blocks;
    // the bias has one row, which gives 64 * 4 = 256 values, one for each column of c.
    XnBenchCounted<CXnTensor> a = matrix(l / 4, e), b = matrix(h / 4, l), c = matrix(h / 4, e);
    XnBenchCounted<CXnTensor> bias = matrix(h / 4, 1);
    // Made after the tensors and the backend, so it is released before them.
    XnBenchCounted<CXnStrassenMatrixComputer> computer(
        new CXnStrassenMatrixComputer(backend.get(), true, depth));
    const float post[] = {1, 1, -1e30f, 1e30f};
    // The product is planned once here. The tensors and `post` stay in scope through the loop,
    // where OnExecute takes no arguments and works from this plan.
    if (computer->OnEncode({a.get(), b.get(), bias.get()}, {c.get()}, post) !=
        CXnErrorCode::NoError) {
        state.SkipWithError("no plan");
        return;
    }
    for (auto _ : state) {
        computer->OnExecute();
        benchmark::DoNotOptimize(c->host);
    }
}

// Depth is the only thing that differs from BM_Strassen_Depth0, so the ratio of the two times is
// the gain from splitting.
void BM_Strassen_Ek(benchmark::State& state)
{
    StrassenProduct(state, 5);
}

void BM_Strassen_Depth0(benchmark::State& state)
{
    StrassenProduct(state, 0);
}

void ConvolutionThreadCounts(benchmark::internal::Benchmark* benchmark)
{
    // Wall time is needed because Google Benchmark's CPU time covers the calling thread by default
    // and would miss the workers. Argument 0 comes last as the full-width run; on four available
    // processors it repeats the setting of argument 4.
    benchmark->Arg(1)->Arg(2)->Arg(4)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

// The second macro argument becomes the case name after a slash and the third is passed as
// `layer`. The name is only text, so it has to be kept in step with the constant by hand.
BENCHMARK_CAPTURE(BM_Convolution_Ek, 3x3_64to64_56, k3x3At56)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Convolution_OpenBLAS, 3x3_64to64_56, k3x3At56)->Apply(ConvolutionThreadCounts);
// The unit-stride 3x3 layer is registered under both modes and again under the Gemm names, which
// gives each comparison its own pair of rows.
BENCHMARK_CAPTURE(BM_Winograd_Ek, 3x3_64to64_56, k3x3At56)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Winograd_Tiled, 3x3_64to64_56, k3x3At56)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_WinogradGemm_Ek, 3x3_64to64_56, k3x3At56)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_WinogradGemm_OpenBLAS, 3x3_64to64_56, k3x3At56)
    ->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Winograd_Ek, 3x3_32to32_112, k3x3At112)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Winograd_Tiled, 3x3_32to32_112, k3x3At112)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_WinogradGemm_Ek, 3x3_32to32_112, k3x3At112)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_WinogradGemm_OpenBLAS, 3x3_32to32_112, k3x3At112)
    ->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Winograd_Ek, 3x3_128to128_28, k3x3At28)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Winograd_Tiled, 3x3_128to128_28, k3x3At28)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_WinogradGemm_Ek, 3x3_128to128_28, k3x3At28)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_WinogradGemm_OpenBLAS, 3x3_128to128_28, k3x3At28)
    ->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Depthwise_Ek, 3x3_128_112, kDepthwise3x3At112)->Apply(ConvolutionThreadCounts);
// Registered at one thread only, as the direct loop never reads the argument; compare it with the
// engine's row for argument 1.
BENCHMARK_CAPTURE(BM_Depthwise_Direct, 3x3_128_112, kDepthwise3x3At112)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Depthwise_Ek, 5x5s2_128_112, kDepthwise5x5Stride2At112)
    ->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Depthwise_Direct, 5x5s2_128_112, kDepthwise5x5Stride2At112)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The stride-2 layers that are not depthwise appear only under the BM_Convolution names, with no
// Winograd rows.
BENCHMARK_CAPTURE(BM_Convolution_Ek, 3x3s2_32to64_112, k3x3Stride2At112)
    ->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Convolution_OpenBLAS, 3x3s2_32to64_112, k3x3Stride2At112)
    ->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Convolution_Ek, 5x5s2_32to64_56, k5x5Stride2At56)
    ->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Convolution_OpenBLAS, 5x5s2_32to64_56, k5x5Stride2At56)
    ->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Convolution_Ek, 7x7s2_3to64_224, k7x7Stride2At224)
    ->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Convolution_OpenBLAS, 7x7s2_3to64_224, k7x7Stride2At224)
    ->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Convolution1x1_Ek, 64to64_56, k1x1At56)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Convolution1x1_OpenBLAS, 64to64_56, k1x1At56)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Convolution1x1_Ek, 256to64_28, k1x1From256At28)
    ->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Convolution1x1_OpenBLAS, 256to64_28, k1x1From256At28)
    ->Apply(ConvolutionThreadCounts);
// Both rows describe the same shape, but only the float one reports the memory counters, since
// those are set in RunLayer.
BENCHMARK_CAPTURE(BM_ConvInt8_Ek, 3x3_64to64_56, k3x3At56)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_ConvInt8_FloatTiled, 3x3_64to64_56, k3x3At56)->Apply(ConvolutionThreadCounts);
// At 112 x 112 there are four times the positions of the 56 x 56 layer, so each thread has more
// work when the count goes up.
BENCHMARK_CAPTURE(BM_Convolution_Ek, 3x3_64to64_112, k3x3At112Wide)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Winograd_Ek, 3x3_64to64_112, k3x3At112Wide)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Convolution_OpenBLAS, 3x3_64to64_112, k3x3At112Wide)
    ->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Convolution1x1_Ek, 64to64_112, k1x1At112)->Apply(ConvolutionThreadCounts);
BENCHMARK_CAPTURE(BM_Convolution1x1_OpenBLAS, 64to64_112, k1x1At112)
    ->Apply(ConvolutionThreadCounts);
// The argument sets the backend's threads for both depths, so compare rows with equal arguments.
BENCHMARK(BM_Strassen_Ek)->Apply(ConvolutionThreadCounts);
BENCHMARK(BM_Strassen_Depth0)->Apply(ConvolutionThreadCounts);
