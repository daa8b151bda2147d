/*
 * Pools float planes four channels at a time, taking the maximum or the average. The creator turns
 * away ops it cannot serve, OnResize settles one window and packs it with the data pointers into a
 * closure, and OnExecute only hands that closure to the thread pool. A resize must therefore come
 * before the first execute, and again when host memory, window or plane count changes. Heights and
 * widths are read afresh on each run.
 */
#include "engine/inference/ops/XnCpuPool.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/XnPoolPlanes.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr int64_t kLargestExtent = std::numeric_limits<int32_t>::max();

// The window's arithmetic runs in 32 bits: empty kernels, negative pads,
// and pads, strides or kernels whose padded plane or last window leaves
// that range, are refused.
bool WindowFits(const XnPoolWindow& w, const XnPlaneExtents& in, const XnPlaneExtents& out)
{
    if (w.kw < 1 || w.kh < 1 || w.px < 0 || w.py < 0)
        return false;
    // Widened before doubling: a pad of 2^30 gives 2^31 here, where 32-bit arithmetic would
    // overflow.
    const int64_t paddedWidth = in.width + 2 * int64_t(w.px);
    const int64_t paddedHeight = in.height + 2 * int64_t(w.py);
    // The order matters: the product is formed only once both sides are known to fit 32 bits, so
    // it stays below 2^62.
    return paddedWidth <= kLargestExtent && paddedHeight <= kLargestExtent &&
           paddedWidth * paddedHeight <= kLargestExtent &&
           int64_t(out.width - 1) * w.sx + w.kw <= kLargestExtent &&
           int64_t(out.height - 1) * w.sy + w.kh <= kLargestExtent;
}

// Half the padding a Same-mode window needs past the plane, or -1 when it
// leaves the 32-bit range.
int32_t SamePad(int32_t outExtent, int32_t stride, int32_t kernel, int32_t inExtent)
{
    // With 4 outputs, stride 2, kernel 3 and 7 inputs, the windows span 9, so 2 are missing and
    // the pad is 1. With 8 inputs 1 is missing, which halves to 0. A result of -1 is later refused
    // by WindowFits as a negative pad.
    const int64_t pad =
        std::max<int64_t>(0, int64_t(outExtent - 1) * stride + kernel - inExtent) / 2;
    return pad <= kLargestExtent ? int32_t(pad) : -1;
}

} // namespace

CXnErrorCode CXnCpuPool::OnResize(const std::vector<CXnTensor*>& inputs,
                                  const std::vector<CXnTensor*>& outputs, const xn::Op* op)
{
    const xn::XnPoolParams* params = op->params_as_XnPoolParams();
    CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    const XnPlaneExtents in(input);
    const XnPlaneExtents out(output);

    XnPoolWindow w;
    // A kernel wider than the plane shrinks to it: 5 over a width of 3 becomes 3. An empty plane
    // gives 0, which WindowFits refuses.
    w.kw = std::min(params->kernel_x(), in.width);
    w.kh = std::min(params->kernel_y(), in.height);
    w.sx = params->stride_x();
    w.sy = params->stride_y();
    w.px = params->pad_x();
    w.py = params->pad_y();
    // One window over the whole plane. The pad mode below still applies, but Same with a 1x1
    // output computes 0 * stride + width - width, so the pads stay 0.
    if (params->is_global()) {
        w.px = w.py = 0;
        w.kw = w.sx = in.width;
        w.kh = w.sy = in.height;
    }
    if (w.sx < 1 || w.sy < 1) {
        EkDebugLogError("Pooling: stride must be at least 1 (%d, %d)", w.sx, w.sy);
        return CXnErrorCode::NotSupported;
    }
    if (params->pad_mode() == xn::XnPadMode_Same) {
        w.px = SamePad(out.width, w.sx, w.kw, in.width);
        w.py = SamePad(out.height, w.sy, w.kh, in.height);
    }
    else if (params->pad_mode() == xn::XnPadMode_Valid) {
        w.px = w.py = 0;
    }
    if (!WindowFits(w, in, out)) {
        EkDebugLogError("Pooling: kernel (%d, %d), pads (%d, %d) or window out of range", w.kw,
                        w.kh, w.px, w.py);
        return CXnErrorCode::NotSupported;
    }
    w.excludePadding = params->pad_mode() != xn::XnPadMode_Explicit || params->pads() != nullptr;

    const int32_t planes = in.batch * in.blocks();
    const int32_t threads = XnCpuBackendOf(this)->ThreadCount();
    const auto routine =
        params->type() == xn::XnPoolType_Average ? XnAveragePoolPlane : XnMaxPoolPlane;
    const float* source = static_cast<const float*>(input->host);
    float* destination = static_cast<float*>(output->host);
    m_threadCount = threads;
    // Captured by value because the closure outlives this call. Part t takes planes t, t + threads
    // and so on: 6 planes over 4 threads give part 0 planes 0 and 4, and part 3 only plane 3.
    m_planeTask = [=](int32_t t) {
        const XnPlaneExtents inNow(input);
        const XnPlaneExtents outNow(output);
        const int64_t inPlane = int64_t(inNow.height) * inNow.width * 4;
        const int64_t outPlane = int64_t(outNow.height) * outNow.width * 4;
        for (int32_t p = t; p < planes; p += threads) {
            routine({source + p * inPlane, inNow.height, inNow.width, destination + p * outPlane,
                     outNow.height, outNow.width},
                    w);
        }
    };
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuPool::OnExecute(const std::vector<CXnTensor*>&, const std::vector<CXnTensor*>&)
{
    // The thread count saved at resize must go with the task, whose step between planes is that
    // same number; another count would skip or repeat planes.
    XnRunOnPool(this, m_threadCount, m_planeTask);
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuPoolCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                                          CXnBackend* backend) const
{
    // OnResize uses these parameters without a null test and relies on this one.
    if (!op->params_as_XnPoolParams()) {
        EkDebugLogError("Pooling: no pooling parameters");
        return nullptr;
    }
    const CXnElementType floats;
    if (inputs.empty() || outputs.empty() || inputs[0]->layout != CXnTensorLayout::NC4HW4 ||
        inputs[0]->type != floats || inputs[0]->dimensions < 4) {
        EkDebugLogError("Pooling: only float NC4HW4 data is pooled");
        return nullptr;
    }
    return new CXnCpuPool(backend);
}

void XnRegisterPoolOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Pooling, new CXnCpuPoolCreator);
}
