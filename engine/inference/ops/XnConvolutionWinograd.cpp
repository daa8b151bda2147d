#include "engine/inference/ops/XnConvolutionWinograd.h"

#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/ops/XnWinogradGenerator.h"
#include "engine/inference/ops/kernels/XnKernelPaths.h"
#include "engine/inference/ops/kernels/XnPanelKernels.h"
#include "engine/inference/ops/kernels/XnTileKernels.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kWinogradTile = 12;

bool WindowSupported(int32_t alpha)
{
    return XnWinogradSourceTransform(alpha) != nullptr;
}

// Everything one resize fixes; task t of `tasks` runs tile groups t, t +
// tasks, ... of one batch item, then output blocks t, t + tasks, ... get
// their bias and activation.
struct WinogradPlan {
    int32_t unit, alpha;
    int32_t padX, padY;
    XnPlaneExtents input, output;
    const float* weights;
    const float* biases;
    const float* panels; // per plane, the weights as panels on the wide path, else null
    float* cache;
    float* windows;
    float* packing;
    XnWinogradTransform sourceTransform, destTransform;
    XnPostFunction post;
    int32_t tasks;
    std::array<uint64_t, 6> fullParameters, partialParameters;

    int32_t tilesWide() const { return (output.width + unit - 1) / unit; }
    int64_t tileCount() const { return int64_t(tilesWide()) * ((output.height + unit - 1) / unit); }
    int64_t groupCount() const { return (tileCount() + kWinogradTile - 1) / kWinogradTile; }
    int64_t area() const { return int64_t(alpha) * alpha; }
    int64_t planePanels() const
    {
        return int64_t(XnPanelFloats(uint64_t(input.channels), uint64_t(output.blocks())));
    }
    int64_t cacheSlice() const
    {
        return kWinogradTile * int64_t(input.blocks() + output.blocks()) * area() * 4;
    }

    void Tiles(const float* source, float* destination, int32_t t) const
    {
        float* slice = cache + t * cacheSlice();
        float* w0 = windows + t * 2 * area() * 4;
        float* w1 = w0 + area() * 4;
        float* packed = packing + t * kWinogradTile * input.blocks() * 4;
        const float* planeWeights = weights;
        const int64_t weightPlane = int64_t(output.blocks()) * input.channels * 4;
        for (int64_t q = t; q < groupCount(); q += tasks) {
            const int64_t x0 = kWinogradTile * q;
            const int32_t g = int32_t(std::min<int64_t>(kWinogradTile, tileCount() - x0));
            float* products = slice + area() * input.blocks() * g * 4;
            for (int32_t i = 0; i < g; ++i)
                TransformSource(source, slice, x0 + i, i, g, w0, w1);
            for (int64_t xy = 0; xy < area(); ++xy) {
                PackTileE12(packed, slice + xy * input.blocks() * g * 4, uint64_t(g),
                            uint64_t(input.blocks()) * 4, uint64_t(g));
                float* c = products + xy * output.blocks() * g * 4;
                const float* b = planeWeights + xy * weightPlane;
                if (panels)
                    MatMulTilePanels(c, uint64_t(g) * 4, packed, uint64_t(g), uint64_t(g),
                                     panels + xy * planePanels(), uint64_t(input.channels),
                                     uint64_t(output.blocks()), nullptr, nullptr);
                else if (g == kWinogradTile)
                    MatMulTileFull(c, packed, b, fullParameters.data(), nullptr, nullptr);
                else
                    MatMulTileRemain(c, packed, b, uint64_t(g), partialParameters.data(), nullptr,
                                     nullptr);
            }
            for (int32_t i = 0; i < g; ++i)
                TransformDestination(destination, products, x0 + i, i, g, w0, w1);
        }
    }

    // Bt d B of tile x for every input block into the group's source
    // planes, plane i * alpha + j (i vertical, j horizontal) holding vector
    // z * g + index.
    void TransformSource(const float* source, float* slice, int64_t x, int32_t index, int32_t g,
                         float* w0, float* w1) const
    {
        const int64_t ys = (x / tilesWide()) * unit - padY;
        const int64_t xs = (x % tilesWide()) * unit - padX;
        const int64_t sy = std::max<int64_t>(0, -ys),
                      ey = std::min<int64_t>(input.height, ys + alpha) - ys;
        const int64_t sx = std::max<int64_t>(0, -xs),
                      ex = std::min<int64_t>(input.width, xs + alpha) - xs;
        // Windows wholly in the padding have ex <= sx or ey <= sy.
        const bool inside = ex - sx == alpha && ey - sy == alpha;
        const int64_t planeStep = int64_t(alpha) * input.blocks() * g * 4;
        for (int32_t z = 0; z < input.blocks(); ++z) {
            const float* block = source + z * input.plane() * 4;
            const float* window = block + (ys * input.width + xs) * 4;
            int64_t rowStep = int64_t(input.width) * 4;
            if (!inside) {
                std::memset(w0, 0, size_t(area()) * 4 * sizeof(float));
                for (int64_t r = sy; r < ey && sx < ex; ++r)
                    std::memcpy(w0 + (r * alpha + sx) * 4, window + r * rowStep + sx * 4,
                                size_t(ex - sx) * 4 * sizeof(float));
                window = w0;
                rowStep = int64_t(alpha) * 4;
            }
            for (int32_t r = 0; r < alpha; ++r)
                sourceTransform(window + r * rowStep, w1 + 4 * r, 4, 4 * alpha);
            for (int32_t j = 0; j < alpha; ++j)
                sourceTransform(w1 + 4 * alpha * j,
                                slice + j * input.blocks() * g * 4 + (z * g + index) * 4, 4,
                                planeStep);
        }
    }

    // At M A of tile x for every output block, the columns beyond the
    // output dropped.
    void TransformDestination(float* destination, const float* products, int64_t x, int32_t index,
                              int32_t g, float* w0, float* w1) const
    {
        const int64_t oy = (x / tilesWide()) * unit, ox = (x % tilesWide()) * unit;
        const int64_t rows = std::min<int64_t>(output.height, oy + unit) - oy;
        const int64_t columns = std::min<int64_t>(output.width, ox + unit) - ox;
        const int64_t planeStep = int64_t(alpha) * output.blocks() * g * 4;
        for (int32_t z = 0; z < output.blocks(); ++z) {
            for (int32_t j = 0; j < alpha; ++j)
                destTransform(products + j * output.blocks() * g * 4 + (z * g + index) * 4,
                              w0 + 4 * unit * j, planeStep, 4);
            float* row = destination + (z * output.plane() + oy * output.width + ox) * 4;
            for (int64_t r = 0; r < rows; ++r, row += output.width * 4) {
                if (columns == unit) {
                    destTransform(w0 + 4 * r, row, 4 * unit, 4);
                    continue;
                }
                destTransform(w0 + 4 * r, w1, 4 * unit, 4);
                std::memcpy(row, w1, size_t(columns) * 4 * sizeof(float));
            }
        }
    }

    void Post(float* destination, int32_t t) const
    {
        for (int32_t z = t; z < output.blocks(); z += tasks)
            post(destination + z * output.plane() * 4, biases + 4 * z, int(output.plane()), 1);
    }
};

} // namespace

bool XnWinogradApplies(const XnConvolutionGeometryValues& geometry)
{
    return geometry.kernelX == geometry.kernelY && geometry.kernelY > 1 && geometry.strideX == 1 &&
           geometry.strideY == 1 && geometry.dilateX == 1 && geometry.dilateY == 1;
}

int32_t XnWinogradChooseUnit(const XnConvolutionGeometryValues& geometry, const CXnTensor* input,
                             const CXnTensor* output, int32_t threads)
{
    const XnPlaneExtents in(input), out(output);
    const int64_t k = geometry.kernelY;
    const int64_t positions = int64_t(out.height) * out.width;
    const int32_t maxUnit =
        std::clamp(int32_t(sqrtf(float((positions + kWinogradTile * threads - 1) /
                                       (kWinogradTile * threads)))),
                   2, 8);
    const float work = float(out.height) * float(out.width) * float(in.channels) *
                       float(out.channels) * float(k) * float(k);
    const float ic = float(in.channels), oc = float(out.channels);
    float best = 0.0f;
    int32_t choice = 0;
    for (int32_t m = 2; m <= maxUnit; ++m) {
        const int32_t alpha = int32_t(k) + m - 1;
        if (!WindowSupported(alpha) || !XnWinogradDestTransform(alpha, m))
            continue;
        const float a2 = float(alpha) * float(alpha);
        const int64_t tiles = int64_t((out.width + m - 1) / m) * ((out.height + m - 1) / m);
        const float cost =
            (2 * a2 * ic + ic * a2 * oc + float(m + alpha) * float(m) * oc) * float(tiles);
        const float score = work / cost - a2 / float(k * k) * 0.12f;
        if (score > best) {
            best = score;
            choice = m;
        }
    }
    return best < 1.0f ? 0 : choice;
}

CXnConvolutionWinograd::CXnConvolutionWinograd(const xn::XnConvolutionGeometry* geometry,
                                               CXnBackend* backend, const float* weights,
                                               int64_t weightCount, const float* biases,
                                               int64_t biasCount, int32_t unit)
    : CXnCpuConvolution(geometry, backend), m_unit(unit), m_alpha(unit + m_geometry.kernelY - 1),
      m_packed(backend,
               weightCount / (int64_t(m_geometry.kernelY) * m_geometry.kernelY) * m_alpha * m_alpha,
               m_alpha * m_alpha, biases, biasCount),
      m_sourceTransform(XnWinogradSourceTransform(m_alpha)),
      m_destTransform(XnWinogradDestTransform(m_alpha, unit))
{
    valid = m_packed.acquired();
    if (!valid)
        return;
    const int32_t k = m_geometry.kernelY;
    const XnWinogradGenerator generator(unit, k, 1.0f, true);
    const XnMatrix plain(CXnTensor::Create({int32_t(biasCount), m_packed.inputChannels(), k, k},
                                           CXnElementType{}, const_cast<float*>(weights),
                                           CXnTensorLayout::NCHW));
    const XnMatrix transformed(generator.ShapeWeights(plain.get(), 1, 4, false));
    transformed->host = m_packed.weightData();
    generator.TransformWeights(transformed.get(), plain.get());
}

CXnErrorCode CXnConvolutionWinograd::OnResize(const std::vector<CXnTensor*>& inputs,
                                              const std::vector<CXnTensor*>& outputs,
                                              const xn::Op* op)
{
    if (!m_packed.Fits(inputs[0], outputs[0]))
        return CXnErrorCode::InvalidInput;
    CXnCpuConvolution::OnResize(inputs, outputs, op);
    m_jobs.clear();
    const XnPlaneExtents input(inputs[0]);
    const XnPlaneExtents output(outputs[0]);
    const int32_t threads = static_cast<CXnCpuBackend*>(backend())->ThreadCount();
    const int32_t area = m_alpha * m_alpha;
    XnPlannedBuffer cache(backend(),
                          {threads, kWinogradTile, input.blocks() + output.blocks(), area * 4});
    XnPlannedBuffer packing(backend(), {threads, kWinogradTile * input.blocks() * 4});
    XnPlannedBuffer windows(backend(), {threads, 2, area, 4});
    if (!cache.acquired() || !packing.acquired() || !windows.acquired())
        return CXnErrorCode::OutOfMemory;

    // The transformed weights are constant: the wide path lays each plane
    // out as panels once per resize.
    m_panels.clear();
    if (XnWideKernelsActive()) {
        const uint64_t l = uint64_t(input.channels), blocks = uint64_t(output.blocks());
        const uint64_t planeFloats = XnPanelFloats(l, blocks);
        m_panels.resize(planeFloats * uint64_t(area));
        for (int32_t xy = 0; xy < area; ++xy)
            PackPanelsB16(m_panels.data() + xy * planeFloats,
                          m_packed.weightData() +
                              int64_t(xy) * output.blocks() * input.channels * 4,
                          l, blocks, l * 4, 0, (blocks + 3) / 4);
    }
    WinogradPlan plan{m_unit,
                      m_alpha,
                      m_padX,
                      m_padY,
                      input,
                      output,
                      m_packed.weightData(),
                      static_cast<const float*>(m_packed.biases()->host),
                      m_panels.empty() ? nullptr : m_panels.data(),
                      cache.data(),
                      windows.data(),
                      packing.data(),
                      m_sourceTransform,
                      m_destTransform,
                      GetPostFunction(),
                      0,
                      {},
                      {}};
    plan.tasks = int32_t(std::min<int64_t>(std::max(threads, 1), plan.groupCount()));
    const uint64_t rest = uint64_t(plan.tileCount() % kWinogradTile);
    plan.fullParameters = {
        rest * 4, uint64_t(input.channels), uint64_t(output.channels), kWinogradTile * 16, 0, 0};
    plan.partialParameters = plan.fullParameters;
    plan.partialParameters[3] = rest * 16;
    const auto* source = static_cast<const float*>(inputs[0]->host);
    auto* destination = static_cast<float*>(outputs[0]->host);
    for (int32_t n = 0; n < input.batch; ++n) {
        const float* itemSource = source + n * inputs[0]->dim[0].stride;
        float* itemDestination = destination + n * outputs[0]->dim[0].stride;
        m_jobs.push_back({[plan, itemSource, itemDestination](int32_t t) {
                              plan.Tiles(itemSource, itemDestination, t);
                          },
                          plan.tasks});
        m_jobs.push_back(
            {[plan, itemDestination](int32_t t) { plan.Post(itemDestination, t); }, plan.tasks});
    }
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnConvolutionWinograd::OnExecute(const std::vector<CXnTensor*>&,
                                               const std::vector<CXnTensor*>&)
{
    XnRunJobs(backend(), m_jobs);
    return CXnErrorCode::NoError;
}
