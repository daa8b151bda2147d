// The small image network of the end-to-end test at 224 x 224 through a
// session (BM_Network224_Ek) beside the same network computed layer by
// layer by a plain program of this benchmark's own (BM_Network224_OpenBLAS):
// NCHW planes, im2col and OpenBLAS cblas_sgemm for the dense convolutions
// (the 1x1 ones straight on the planes), direct loops for the depthwise
// layer, the activations, the residual add, the pooling and the softmax,
// OpenBLAS set to the same thread count. The argument is the thread count
// (0: the processors this process may run on). The reference also reports
// the largest difference of its class scores from the session's.
#include "bench/engine/inference/ops/XnBenchSupport.h"
#include "engine/inference/ops/XnCpuOps.h"
#include "engine/inference/runtime/XnInterpreter.h"
#include "engine/inference/runtime/XnSession.h"
#include "engine/inference/runtime/XnTensor.h"
#include "tests/support/XnModelBuilder.h"

#include "bench/support/EkBenchRandom.h"

#include <benchmark/benchmark.h>
#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kSize = 224;

// One convolution. The weights hold outputs x inputsPerGroup x kernel x kernel floats in that
// order, and the biases one float per output channel.
struct ConvLayer {
    int outputs, inputsPerGroup, kernel, stride, pad, group;
    std::vector<float> weights, biases;
};

struct NetworkSource {
    std::string model;
    std::vector<ConvLayer> layers; // stem, depthwise, expand, project, wide, classifier
};

// The scripts run once, on the first call, and their result is kept for the whole process.
// Benchmarks may therefore hold references into it, as ReferenceNetwork does with the layers and
// NetworkSession with the model bytes.
const NetworkSource& Source()
{
    static const NetworkSource source = [] {
        NetworkSource s;
        s.model = XnRunModelScript(R"(
from xn_onnx_converter import convert
from xn_test_network import network
emit(convert(network(7)[0]))
)");
        // For each layer the script emits six int32 values, then the weights directly followed by
        // the biases. The loop below has to read in exactly this order, since the bytes carry no
        // markers.
        XnEmittedArrays emitted(XnRunModelScript(R"(
from xn_test_network import LAYERS, network
weights = network(7)[1]
for name, shape in LAYERS.items():
    emit(np.array(shape, dtype=np.int32).tobytes())
    emit(weights[name + '.w'].tobytes() + weights[name + '.b'].tobytes())
)"));
        for (int i = 0; i < 6; ++i) {
            const std::vector<int32_t> shape = emitted.Next<int32_t>(6);
            ConvLayer layer{shape[0], shape[1], shape[2], shape[3], shape[4], shape[5], {}, {}};
            layer.weights = emitted.Next<float>(size_t(layer.outputs) * layer.inputsPerGroup *
                                                layer.kernel * layer.kernel);
            layer.biases = emitted.Next<float>(size_t(layer.outputs));
            s.layers.push_back(std::move(layer));
        }
        // Bytes left over mean that script and reader disagree about the sizes. Clearing the
        // layers turns that into a count other than six, which the OpenBLAS benchmark reports as
        // an error.
        if (!emitted.AllRead())
            s.layers.clear();
        return s;
    }();
    return source;
}

// Planes of one image: channels x height x width.
struct Planes {
    // Pixel (c, y, x) is at values[(c * height + y) * width + x]; rows and planes follow each
    // other without gaps.
    int channels = 0, height = 0, width = 0;
    std::vector<float> values;
    // Keeps the storage when the size is unchanged, so repeated runs do not allocate again. Old
    // values stay in place, so whoever resizes must then write every element.
    void Resize(int c, int h, int w)
    {
        channels = c, height = h, width = w;
        values.resize(size_t(c) * h * w);
    }
    int area() const { return height * width; }
};

// Holds each layer's result as a member so that buffers are reused between runs. One object
// therefore cannot serve two Run calls at once, and the layers passed in must outlive it.
class ReferenceNetwork {
public:
    explicit ReferenceNetwork(const std::vector<ConvLayer>& layers) : m_layers(layers) {}

    // The class scores of an image.
    const std::vector<float>& Run(const Planes& image)
    {
        // The layer indices follow the order listed at NetworkSource::layers, and all six must be
        // present. The returned reference points at m_scores, which the next Run overwrites.
        Convolve(m_layers[0], image, m_stem);
        Clamp(m_stem, 0.0f, 6.0f);
        Depthwise(m_layers[1], m_stem, m_depthwise);
        // An infinite upper bound makes the clamp a plain ReLU; only the stem has the cap of 6.
        Clamp(m_depthwise, 0.0f, INFINITY);
        Convolve(m_layers[2], m_depthwise, m_expanded);
        Clamp(m_expanded, 0.0f, INFINITY);
        Convolve(m_layers[3], m_expanded, m_projected);
        // The residual branch is the activated depthwise result, so m_depthwise must stay
        // untouched until here. The projection has to give back the same channels, height and
        // width, as the loop checks only its own size.
        for (size_t i = 0; i < m_projected.values.size(); ++i)
            m_projected.values[i] += m_depthwise.values[i];
        MaxPool2x2(m_projected, m_pooled);
        Convolve(m_layers[4], m_pooled, m_wide);
        Clamp(m_wide, 0.0f, INFINITY);
        // The averages are stored as planes of 1 x 1 so that the classifier can run through
        // Convolve as a product with a single position.
        m_features.Resize(m_wide.channels, 1, 1);
        for (int c = 0; c < m_wide.channels; ++c) {
            const float* plane = m_wide.values.data() + size_t(c) * m_wide.area();
            // Summed in double, so that adding many floats of one plane loses less precision than
            // a float total would.
            double sum = 0;
            for (int i = 0; i < m_wide.area(); ++i)
                sum += plane[i];
            m_features.values[size_t(c)] = float(sum / m_wide.area());
        }
        Convolve(m_layers[5], m_features, m_logits);
        Softmax(m_logits.values, m_scores);
        return m_scores;
    }

private:
    // Dense layers: the weights (outputs x inputs k k) times the im2col
    // matrix (inputs k k x positions), or times the planes for 1x1 unit
    // stride without padding.
    void Convolve(const ConvLayer& layer, const Planes& in, Planes& out)
    {
        const int k = layer.kernel, s = layer.stride, p = layer.pad;
        // Integer division drops a last window that does not fit. For an input of 224 with kernel
        // 3, stride 2 and padding 1 this gives (224 + 2 - 3) / 2 + 1 = 111 + 1 = 112.
        out.Resize(layer.outputs, (in.height + 2 * p - k) / s + 1, (in.width + 2 * p - k) / s + 1);
        const int positions = out.area(), rows = in.channels * k * k;
        const float* right = in.values.data();
        // For a 1x1 kernel with unit stride and no padding, the planes already are the matrix
        // wanted: one row per input channel, one column per position. They are used directly,
        // without a copy.
        if (k != 1 || s != 1 || p != 0) {
            // One buffer shared by the dense layers. Its old contents are harmless because the
            // loops below write each element, including the zeros for padding.
            m_columns.resize(size_t(rows) * positions);
            for (int c = 0; c < in.channels; ++c)
                for (int r = 0; r < k; ++r)
                    for (int q = 0; q < k; ++q) {
                        // The row order must match the order of the weights within one output:
                        // channel, kernel row, kernel column. With k = 3, the element c = 1, r =
                        // 2, q = 1 goes to row (1 * 3 + 2) * 3 + 1 = 16.
                        float* row = m_columns.data() + size_t((c * k + r) * k + q) * positions;
                        const float* plane = in.values.data() + size_t(c) * in.area();
                        for (int oy = 0; oy < out.height; ++oy) {
                            // May fall outside the image: with stride 2 and padding 1, the first
                            // output row and r = 0 give y = -1, and the whole kernel row reads
                            // zeros.
                            const int y = oy * s - p + r;
                            for (int ox = 0; ox < out.width; ++ox) {
                                const int x = ox * s - p + q;
                                const bool inside =
                                    y >= 0 && y < in.height && x >= 0 && x < in.width;
                                row[oy * out.width + ox] = inside ? plane[y * in.width + x] : 0.0f;
                            }
                        }
                    }
            right = m_columns.data();
        }
        // Every output plane starts at its bias, and the product is then added on top because the
        // factor for the output is 1.0f. With 0.0f there the biases would be lost.
        for (int o = 0; o < layer.outputs; ++o)
            std::fill_n(out.values.data() + size_t(o) * positions, positions,
                        layer.biases[size_t(o)]);
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, layer.outputs, positions, rows, 1.0f,
                    layer.weights.data(), rows, right, positions, 1.0f, out.values.data(),
                    positions);
    }

    // One k x k kernel per channel. The output channel count comes from the input, so the layer
    // must hold at least that many kernels and biases; its group field is not consulted.
    static void Depthwise(const ConvLayer& layer, const Planes& in, Planes& out)
    {
        const int k = layer.kernel, s = layer.stride, p = layer.pad;
        out.Resize(in.channels, (in.height + 2 * p - k) / s + 1, (in.width + 2 * p - k) / s + 1);
        for (int c = 0; c < in.channels; ++c) {
            const float* plane = in.values.data() + size_t(c) * in.area();
            const float* kernel = layer.weights.data() + size_t(c) * k * k;
            float* target = out.values.data() + size_t(c) * out.area();
            for (int oy = 0; oy < out.height; ++oy)
                for (int ox = 0; ox < out.width; ++ox) {
                    float sum = layer.biases[size_t(c)];
                    for (int r = 0; r < k; ++r) {
                        const int y = oy * s - p + r;
                        // Skipping positions outside the plane gives the same sum as padding with
                        // zeros.
                        if (y < 0 || y >= in.height)
                            continue;
                        for (int q = 0; q < k; ++q) {
                            const int x = ox * s - p + q;
                            if (x >= 0 && x < in.width)
                                sum += plane[y * in.width + x] * kernel[r * k + q];
                        }
                    }
                    target[oy * out.width + ox] = sum;
                }
        }
    }

    static void Clamp(Planes& planes, float lower, float upper)
    {
        for (float& value : planes.values)
            value = std::min(std::max(value, lower), upper);
    }

    // Windows of 2x2 that do not overlap. An odd last row or column is dropped by the halving,
    // which also keeps corner[1] and corner[in.width + 1] inside the plane.
    static void MaxPool2x2(const Planes& in, Planes& out)
    {
        out.Resize(in.channels, in.height / 2, in.width / 2);
        for (int c = 0; c < in.channels; ++c) {
            const float* plane = in.values.data() + size_t(c) * in.area();
            float* target = out.values.data() + size_t(c) * out.area();
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x) {
                    const float* corner = plane + 2 * y * in.width + 2 * x;
                    target[y * out.width + x] =
                        std::max(std::max(corner[0], corner[1]),
                                 std::max(corner[in.width], corner[in.width + 1]));
                }
        }
    }

    // Subtracting the largest logit leaves the quotients unchanged and keeps each exponential at 1
    // or below, so none overflows. Logits 1000 and 999 become 1 and 0.368, and the scores 0.731
    // and 0.269. The logits must not be empty.
    static void Softmax(const std::vector<float>& logits, std::vector<float>& scores)
    {
        const float top = *std::max_element(logits.begin(), logits.end());
        scores.resize(logits.size());
        float sum = 0;
        for (size_t i = 0; i < logits.size(); ++i)
            sum += scores[i] = std::exp(logits[i] - top);
        for (float& score : scores)
            score /= sum;
    }

    const std::vector<ConvLayer>& m_layers;
    Planes m_stem, m_depthwise, m_expanded, m_projected, m_pooled, m_wide, m_features, m_logits;
    std::vector<float> m_columns, m_scores;
};

// The fixed seed gives the session and the reference the same image, without which their scores
// could not be compared.
Planes Image()
{
    Planes image;
    image.Resize(3, kSize, kSize);
    image.values = EkBenchRandomFloats(image.values.size(), 9);
    return image;
}

// A session of the network at 224 x 224 with the image as its input.
struct NetworkSession {
    // A failure along the way leaves session null instead of throwing, so users must test it
    // before anything else.
    explicit NetworkSession(int threads)
    {
        XnRegisterCpuOps();
        const std::string& model = Source().model;
        std::pair<const void*, uint64_t> bytes{model.data(), model.size()};
        using Bytes = std::pair<const void*, uint64_t>;
        // The interpreter gets the model through callbacks on the pair: one returns the pointer,
        // the next the size. The last one frees nothing, because the string in Source() owns the
        // bytes.
        XnBenchCounted<CXnInterpreter> interpreter(CXnInterpreter::CreateFromBuffer(
            &bytes, [](void* h) { return static_cast<Bytes*>(h)->first; },
            [](void* h) { return static_cast<Bytes*>(h)->second; }, [](void*) {}));
        if (!interpreter)
            return;
        CXnScheduleConfig config;
        config.threadCount = threads;
        config.inputWidth = kSize;
        config.inputHeight = kSize;
        session.reset(interpreter->CreateSession(config));
        CXnTensor* input = session ? session->GetInput("x") : nullptr;
        const Planes image = Image();
        // Compares bytes before copying: 3 x 224 x 224 floats are 602112 bytes. A missing input or
        // another size drops the session, so that the benchmark reports an error instead of timing
        // a wrong shape.
        if (!input || input->size() != int64_t(image.values.size() * sizeof(float))) {
            session.reset();
            return;
        }
        // The image goes into a temporary host tensor first, and CopyFromHostTensor then moves it
        // to the session's own input.
        XnBenchCounted<CXnTensor> host(new CXnTensor(input, input->layout, true));
        std::memcpy(host->host, image.values.data(), image.values.size() * sizeof(float));
        input->CopyFromHostTensor(host.get());
    }

    // Needs a session that has already run. The values are copied out because the host tensor is
    // released on return.
    std::vector<float> Scores() const
    {
        const CXnTensor* output = session->GetOutput("y");
        XnBenchCounted<CXnTensor> host(new CXnTensor(output, output->layout, true));
        output->CopyToHostTensor(host.get());
        const auto* values = static_cast<const float*>(host->host);
        return std::vector<float>(values, values + host->elementSize());
    }

    XnBenchCounted<CXnSession> session;
};

void BM_Network224_Ek(benchmark::State& state)
{
    NetworkSession network(XnBenchThreads(state));
    // This untimed run both proves that the session works and keeps the cost of a first run out of
    // the loop.
    if (!network.session || network.session->Run() != CXnErrorCode::NoError) {
        state.SkipWithError("no session");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(network.session->Run());
}

void BM_Network224_OpenBLAS(benchmark::State& state)
{
    if (Source().layers.size() != 6) {
        state.SkipWithError("the weights script failed");
        return;
    }
    openblas_set_num_threads(XnBenchThreads(state));
    ReferenceNetwork reference(Source().layers);
    const Planes image = Image();
    for (auto _ : state)
        benchmark::DoNotOptimize(reference.Run(image).data());
    // The comparison follows the timed loop, so neither building this session nor running it
    // counts towards the reference's time.
    NetworkSession network(1);
    if (!network.session || network.session->Run() != CXnErrorCode::NoError) {
        state.SkipWithError("no session to compare with");
        return;
    }
    const std::vector<float> ours = network.Scores();
    const std::vector<float>& theirs = reference.Run(image);
    // Different score counts start at infinity, which the maximum below keeps, so a mismatch
    // cannot pass for agreement.
    double difference = ours.size() == theirs.size() ? 0.0 : INFINITY;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
        difference = std::max(difference, double(std::fabs(ours[i] - theirs[i])));
    state.counters["max_score_difference"] = difference;
}

void Network224ThreadCounts(benchmark::internal::Benchmark* benchmark)
{
    // Real time is used because work done on other threads does not show in the calling thread's
    // CPU time.
    benchmark->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Network224_Ek)->Apply(Network224ThreadCounts);
BENCHMARK(BM_Network224_OpenBLAS)->Apply(Network224ThreadCounts);
