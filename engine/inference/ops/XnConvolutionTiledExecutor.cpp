#include "engine/inference/ops/XnConvolutionTiledExecutor.h"

#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/ops/kernels/XnKernelPaths.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"
#include "engine/inference/ops/kernels/XnPanelKernels.h"
#include "engine/inference/ops/kernels/XnTileKernels.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int32_t kTile = 12;

// Everything one resize fixes; task t of `tasks` runs tile groups t, t +
// tasks, ... of every batch item.
struct TiledPlan {
    XnConvolutionGeometryValues geometry;
    int32_t padX, padY;
    XnPlaneExtents input, output;
    int64_t inputBatchStride, outputBatchStride;
    const float* inputData;
    float* outputData;
    const float* weights;
    const float* biases;
    const float* panels; // the weights as panels on the wide path, else null
    float* columns;
    float* packing;
    int32_t tasks;
    std::array<uint64_t, 6> parameters;
    std::array<float, 4> post;

    int64_t kernelPositions() const { return int64_t(geometry.kernelX) * geometry.kernelY; }
    int64_t columnArea() const { return kTile * kernelPositions() * input.blocks() * 4; }
    int64_t tileCount() const { return (output.plane() + kTile - 1) / kTile; }

    void Run(int32_t t) const
    {
        const int64_t positions = kernelPositions();
        const int64_t reduction = positions * input.channels;
        float* area = columns + t * columnArea();
        float* packed = packing + t * reduction * kTile;
        for (int32_t n = 0; n < input.batch; ++n) {
            const float* source = inputData + n * inputBatchStride;
            float* destination = outputData + n * outputBatchStride;
            for (int64_t g = t; g < tileCount(); g += tasks) {
                const int64_t x0 = kTile * g;
                const int64_t count = std::min<int64_t>(kTile, output.plane() - x0);
                Gather(source, x0, count, area);
                PackTileE12(packed, area, uint64_t(kTile * positions), uint64_t(input.channels),
                            uint64_t(kTile * positions));
                float* tile = destination + 4 * x0;
                if (panels)
                    MatMulTilePanels(tile, uint64_t(output.plane()) * 4, packed, kTile,
                                     uint64_t(count), panels, uint64_t(reduction),
                                     uint64_t(output.blocks()), post.data(), biases);
                else if (count == kTile)
                    MatMulTileFull(tile, packed, weights, parameters.data(), post.data(), biases);
                else
                    MatMulTileRemain(tile, packed, weights, uint64_t(count), parameters.data(),
                                     post.data(), biases);
            }
        }
    }

    // The windows of output positions x0 ... x0 + count - 1 into the column
    // area [block][kernel row][kernel column][tile position][4]; taps outside
    // the input stay 0.
    void Gather(const float* source, int64_t x0, int64_t count, float* area) const
    {
        std::memset(area, 0, size_t(columnArea()) * sizeof(float));
        const int32_t kx = geometry.kernelX, ky = geometry.kernelY;
        const int64_t inputPlane = input.plane();
        for (int64_t c = 0; c < count; ++c) {
            const int64_t oy = (x0 + c) / output.width, ox = (x0 + c) % output.width;
            const int64_t ys = oy * geometry.strideY - padY;
            const int64_t xs = ox * geometry.strideX - padX;
            const XnTapRange rows(ys, geometry.dilateY, ky, input.height);
            const XnTapRange cols(xs, geometry.dilateX, kx, input.width);
            for (int64_t z = 0; z < input.blocks(); ++z) {
                const float* block = source + z * inputPlane * 4;
                for (int64_t r = rows.first; r < rows.end; ++r) {
                    const float* row = block + (ys + r * geometry.dilateY) * input.width * 4;
                    for (int64_t q = cols.first; q < cols.end; ++q) {
                        const float* sample = row + (xs + q * geometry.dilateX) * 4;
                        float* slot = area + (((z * ky + r) * kx + q) * kTile + c) * 4;
                        std::memcpy(slot, sample, 4 * sizeof(float));
                    }
                }
            }
        }
    }
};

} // namespace

CXnErrorCode CXnConvolutionTiledExecutorBasic::OnResize(const std::vector<CXnTensor*>& inputs,
                                                        const std::vector<CXnTensor*>& outputs,
                                                        const xn::Op* op)
{
    CXnCpuConvolution::OnResize(inputs, outputs, op);
    m_jobs.clear();
    const XnPlaneExtents input(inputs[0]);
    const XnPlaneExtents output(outputs[0]);
    const int32_t threads = static_cast<CXnCpuBackend*>(backend())->ThreadCount();
    const int32_t positions = m_geometry.kernelX * m_geometry.kernelY;
    XnPlannedBuffer columns(backend(), {threads, kTile, positions * input.blocks(), 4});
    XnPlannedBuffer packing(backend(), {threads, positions * input.channels, kTile});
    if (!columns.acquired() || !packing.acquired())
        return CXnErrorCode::OutOfMemory;
    // The weights are constant for the executor's life: the wide path lays
    // them out as panels once per resize.
    const uint64_t reduction = uint64_t(positions) * uint64_t(input.channels);
    const auto* weights = static_cast<const float*>(inputs[1]->host);
    m_panels.clear();
    if (XnWideKernelsActive()) {
        const uint64_t blocks = uint64_t(output.blocks());
        m_panels.resize(XnPanelFloats(reduction, blocks));
        PackPanelsB16(m_panels.data(), weights, reduction, blocks, reduction * 4, 0,
                      (blocks + 3) / 4);
    }

    TiledPlan plan{
        m_geometry,
        m_padX,
        m_padY,
        input,
        output,
        inputs[0]->dim[0].stride,
        outputs[0]->dim[0].stride,
        static_cast<const float*>(inputs[0]->host),
        static_cast<float*>(outputs[0]->host),
        weights,
        inputs.size() > 2 ? static_cast<const float*>(inputs[2]->host) : nullptr,
        m_panels.empty() ? nullptr : m_panels.data(),
        columns.data(),
        packing.data(),
        0,
        {4 * kTile, reduction, uint64_t(output.channels), uint64_t(output.plane() * 16), 0, 0},
        GetPostParameters()};
    plan.tasks = int32_t(std::min<int64_t>(threads, plan.tileCount()));
    m_jobs.push_back({[plan](int32_t t) { plan.Run(t); }, plan.tasks});
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnConvolutionTiledExecutorBasic::OnExecute(const std::vector<CXnTensor*>&,
                                                         const std::vector<CXnTensor*>&)
{
    XnRunJobs(backend(), m_jobs);
    return CXnErrorCode::NoError;
}

namespace {

int32_t KernelPositions(const xn::XnConvolutionGeometry* geometry)
{
    const XnConvolutionGeometryValues values(geometry);
    return values.kernelX * values.kernelY;
}

} // namespace

CXnConvolutionTiledExecutor::CXnConvolutionTiledExecutor(const xn::XnConvolutionGeometry* geometry,
                                                         CXnBackend* backend, const float* weights,
                                                         int64_t weightCount, const float* biases,
                                                         int64_t biasCount)
    : CXnExecution(backend),
      m_packed(backend, weightCount, KernelPositions(geometry), biases, biasCount)
{
    valid = m_packed.acquired();
    if (!valid)
        return;
    // The model's [oc][ic][k] order becomes [oc][k][ic]: kernel position
    // major, as the gathered tiles hold the rows of the left matrix.
    const int64_t outputChannels = biasCount, positions = KernelPositions(geometry);
    const int64_t inputChannels = m_packed.inputChannels();
    const int64_t reduction = positions * inputChannels;
    std::vector<float> staging(size_t(outputChannels * reduction));
    for (int64_t o = 0; o < outputChannels; ++o) {
        for (int64_t k = 0; k < positions; ++k) {
            for (int64_t j = 0; j < inputChannels; ++j)
                staging[size_t((o * positions + k) * inputChannels + j)] =
                    weights[(o * inputChannels + j) * positions + k];
        }
    }
    PackC4ByLayout(m_packed.weightData(), staging.data(), int(outputChannels), int(reduction), 1);
    m_inner = new CXnConvolutionTiledExecutorBasic(geometry, backend);
}

CXnConvolutionTiledExecutor::~CXnConvolutionTiledExecutor()
{
    if (m_inner)
        m_inner->release();
}

CXnErrorCode CXnConvolutionTiledExecutor::OnResize(const std::vector<CXnTensor*>& inputs,
                                                   const std::vector<CXnTensor*>& outputs,
                                                   const xn::Op* op)
{
    if (!m_packed.Fits(inputs[0], outputs[0]))
        return CXnErrorCode::InvalidInput;
    m_innerInputs = {inputs[0], m_packed.weights(), m_packed.biases()};
    return m_inner->OnResize(m_innerInputs, outputs, op);
}

CXnErrorCode CXnConvolutionTiledExecutor::OnExecute(const std::vector<CXnTensor*>& inputs,
                                                    const std::vector<CXnTensor*>& outputs)
{
    m_innerInputs[0] = inputs[0];
    return m_inner->OnExecute(m_innerInputs, outputs);
}
