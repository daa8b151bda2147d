/*
 * Holds what the convolution executions share: geometry copied from the model, pads, and the step
 * that adds bias and activation. The constructor picks the post kernel once from the copied flags,
 * while the pads depend on tensor extents and are settled by OnResize, so a derived class reads
 * them only after calling it.
 */
#include "engine/inference/ops/XnCpuConvolution.h"

#include "engine/inference/ops/kernels/XnArithmeticKernels.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <limits>

namespace {

// Half the Same padding of one axis, truncated toward zero; held to 32 bits
// for extreme strides and dilations.
int32_t SamePad(int32_t stride, int32_t output, int32_t dilation, int32_t kernel, int32_t input)
{
    // Stride 2, output 112, dilation 1, kernel 3 and input 224 give 222 + 2 + 1 - 224 = 1, halved
    // to 0, so the odd pad falls after the last pixel.
    const int64_t total =
        int64_t(stride) * (output - 1) + int64_t(dilation) * (kernel - 1) + 1 - input;
    return int32_t(std::clamp<int64_t>(total / 2, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

XnPostFunction PostFunctionFor(const XnConvolutionGeometryValues& geometry)
{
    if (geometry.relu6)
        return AddBiasRelu6C4;
    if (geometry.relu)
        return AddBiasReluC4;
    return AddBiasC4;
}

} // namespace

XnConvolutionGeometryValues::XnConvolutionGeometryValues(const xn::XnConvolutionGeometry* g)
    : kernelX(g->kernel_x()), kernelY(g->kernel_y()), strideX(g->stride_x()),
      strideY(g->stride_y()), dilateX(g->dilate_x()), dilateY(g->dilate_y()),
      samePads(g->pad_mode() == xn::XnPadMode_Same), padX(g->pad_x()), padY(g->pad_y()),
      relu(g->relu()), relu6(g->relu6())
{
    // The factory refuses pad lists of fewer than two entries.
    if (g->pads() && g->pads()->size() >= 2) {
        // A pad list overrides the scalar pads taken in the initialiser list.
        padY = g->pads()->Get(0);
        padX = g->pads()->Get(1);
    }
}

// m_geometry is declared before m_postFunction and so initialised first, which PostFunctionFor
// needs because it reads the copied flags.
CXnCpuConvolution::CXnCpuConvolution(const xn::XnConvolutionGeometry* geometry, CXnBackend* backend)
    : CXnExecution(backend), m_geometry(geometry), m_postFunction(PostFunctionFor(m_geometry))
{
}

CXnErrorCode CXnCpuConvolution::OnResize(const std::vector<CXnTensor*>& inputs,
                                         const std::vector<CXnTensor*>& outputs, const xn::Op*)
{
    if (!m_geometry.samePads) {
        m_padX = m_geometry.padX;
        m_padY = m_geometry.padY;
        return CXnErrorCode::NoError;
    }
    const XnPlaneExtents input(inputs[0]);
    const XnPlaneExtents output(outputs[0]);
    m_padX = SamePad(m_geometry.strideX, output.width, m_geometry.dilateX, m_geometry.kernelX,
                     input.width);
    m_padY = SamePad(m_geometry.strideY, output.height, m_geometry.dilateY, m_geometry.kernelY,
                     input.height);
    return CXnErrorCode::NoError;
}

XnPostFunction CXnCpuConvolution::GetPostFunction() const
{
    return m_postFunction;
}

std::array<float, 4> CXnCpuConvolution::GetPostParameters() const
{
    // Without an activation the bounds are the extremes of float, so the clamp leaves finite sums
    // unchanged.
    std::array<float, 4> post{1.0f, 1.0f, -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::max()};
    if (m_geometry.relu || m_geometry.relu6)
        post[2] = 0.0f;
    if (m_geometry.relu6)
        post[3] = 6.0f;
    return post;
}

void XnRunJobs(CXnBackend* backend, const std::vector<XnThreadTask>& jobs)
{
    // The cast is unchecked: the backend must be the CPU one.
    for (const XnThreadTask& job : jobs)
        static_cast<CXnCpuBackend*>(backend)->ThreadPool()->Enqueue(job);
}
