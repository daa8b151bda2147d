/*
 * Joins tensors by copying runs of memory, with the run length set by the axis and the layout.
 * OnResize checks the axis and, for a packed output joined along channels, lets the planner decide
 * whether a staging buffer is needed. OnExecute then goes by the layout of input 0: JoinPacked
 * moves floats in blocks of four channels, while JoinPlain moves bytes and works for any element
 * size. A set m_staging is what diverts JoinPacked to the unpack and repack route, so OnResize
 * must run again whenever shapes change. The inputs must agree with the output in each extent
 * except the one along the axis.
 */
#include "engine/inference/ops/XnCpuConcat.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnChannelStaging.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <cstring>

namespace {

// A tensor with fewer than two dimensions has no channel axis to pack, so it takes the plain route
// even when its layout says NC4HW4.
bool IsPacked(const CXnTensor* tensor)
{
    return tensor->dimensions > 1 && tensor->layout == CXnTensorLayout::NC4HW4;
}

void CopyFloats(float* destination, const float* source, int64_t count)
{
    std::memcpy(destination, source, size_t(count) * sizeof(float));
}

} // namespace

CXnErrorCode CXnCpuConcat::OnResize(const std::vector<CXnTensor*>& inputs,
                                    const std::vector<CXnTensor*>& outputs, const xn::Op*)
{
    // Dropping the earlier buffer first matters because a null m_staging means "copy whole
    // blocks"; one left from previous shapes would send aligned channels through staging.
    m_staging.reset();
    const CXnTensor* output = outputs[0];
    // A scalar output has no extents to check against, so only a negative axis is refused for it.
    // With a 4-dimensional output, axes 0 to 3 pass.
    if (m_axis < 0 || (output->dimensions > 0 && m_axis >= output->dimensions)) {
        EkDebugLogError("Concat: axis out of range");
        return CXnErrorCode::NotSupported;
    }
    if (!IsPacked(output) || m_axis != 1)
        return CXnErrorCode::NoError;
    return XnPlanChannelStaging(backend(), output, inputs, &m_staging);
}

CXnErrorCode CXnCpuConcat::OnExecute(const std::vector<CXnTensor*>& inputs,
                                     const std::vector<CXnTensor*>& outputs)
{
    if (IsPacked(inputs[0]))
        JoinPacked(inputs, outputs[0]);
    else
        JoinPlain(inputs, outputs[0]);
    return CXnErrorCode::NoError;
}

void CXnCpuConcat::JoinPacked(const std::vector<CXnTensor*>& inputs, CXnTensor* output) const
{
    if (m_axis == 1 && m_staging) {
        JoinPackedChannelsStaged(inputs, output);
        return;
    }
    const XnPlaneExtents out(output);
    // Floats in one block plane: height times width pixels with four channel lanes each. The
    // offsets below are in floats too.
    const int64_t plane = int64_t(out.height) * out.width * 4;
    float* destination = static_cast<float*>(output->host);
    for (int32_t n = 0; n < out.batch; ++n) {
        float* item = destination + n * plane * out.blocks();
        int64_t offset = 0; // blocks, rows or columns of the inputs before
        for (const CXnTensor* input : inputs) {
            const XnPlaneExtents in(input);
            const int64_t inPlane = int64_t(in.height) * in.width * 4;
            const float* source = static_cast<const float*>(input->host);
            switch (m_axis) {
            case 0:
                // The batch axis copies each input whole, so the work is done in the first round
                // and later rounds only add up offsets. With batches 1 and 2, the copies land at
                // items 0 and 1 of the output.
                if (n == 0)
                    CopyFloats(destination + offset * plane * out.blocks(), source,
                               in.batch * inPlane * in.blocks());
                offset += in.batch;
                break;
            // Whole blocks are appended, which is right only if each input but the last fills its
            // blocks. Inputs of 8 and 3 channels take 2 and 1 blocks, so the second starts at
            // plane 2 and its padding lane falls at the very end.
            case 1:
                CopyFloats(item + offset * plane, source + n * inPlane * in.blocks(),
                           inPlane * in.blocks());
                offset += in.blocks();
                break;
            case 2:
                for (int32_t z = 0; z < out.blocks(); ++z)
                    CopyFloats(item + z * plane + offset * out.width * 4,
                               source + (int64_t(n) * in.blocks() + z) * inPlane, inPlane);
                offset += in.height;
                break;
            // Rows of different inputs alternate in the output, so each row is a separate copy.
            // With widths 2 and 3, row y of the second input starts at pixel 5 * y + 2 of the
            // plane.
            case 3:
                for (int32_t z = 0; z < out.blocks(); ++z)
                    for (int32_t y = 0; y < out.height; ++y)
                        CopyFloats(item + z * plane + (int64_t(y) * out.width + offset) * 4,
                                   source + (int64_t(n) * in.blocks() + z) * inPlane +
                                       int64_t(y) * in.width * 4,
                                   int64_t(in.width) * 4);
                offset += in.width;
                break;
            default:
                return;
            }
        }
    }
}

// Inputs are laid end to end as planar channels, which removes their padding lanes, and the result
// is packed once. With 3 and 5 channels, staging holds 3 and then 5 planes, and the 8 channels
// pack into two full blocks. The staging must hold the output's channels times area in floats; it
// is refilled for each batch item.
void CXnCpuConcat::JoinPackedChannelsStaged(const std::vector<CXnTensor*>& inputs,
                                            CXnTensor* output) const
{
    const XnPlaneExtents out(output);
    const int32_t area = out.height * out.width;
    float* staging = m_staging->data();
    for (int32_t n = 0; n < out.batch; ++n) {
        float* planar = staging;
        for (const CXnTensor* input : inputs) {
            const XnPlaneExtents in(input);
            UnpackC4(planar,
                     static_cast<const float*>(input->host) + int64_t(n) * in.blocks() * area * 4,
                     area, in.channels);
            planar += int64_t(in.channels) * area;
        }
        PackC4(static_cast<float*>(output->host) + int64_t(n) * out.blocks() * area * 4, staging,
               area, out.channels);
    }
}

void CXnCpuConcat::JoinPlain(const std::vector<CXnTensor*>& inputs, CXnTensor* output) const
{
    // The output is seen as outer rows of "along" steps, each step being inner bytes. For a 2x5x3
    // float output joined on axis 1, outer is 2 and inner is 12. Inputs of extents 2 and 3 give 24
    // and 36 bytes per row, and the second input's row 1 lands at byte (1 * 5 + 2) * 12 = 84.
    int64_t outer = 1;
    int64_t inner = output->type.bytes();
    for (int32_t d = 0; d < m_axis; ++d)
        outer *= output->dim[d].extent;
    for (int32_t d = m_axis + 1; d < output->dimensions; ++d)
        inner *= output->dim[d].extent;
    const int64_t along = output->dimensions > 0 ? output->dim[m_axis].extent : 1;
    auto* destination = static_cast<uint8_t*>(output->host);
    int64_t before = 0;
    for (const CXnTensor* input : inputs) {
        // A scalar input has no extent along the axis to read, so it adds nothing to the output.
        if (input->dimensions == 0)
            continue;
        const int64_t extent = input->dim[m_axis].extent;
        const auto* source = static_cast<const uint8_t*>(input->host);
        for (int64_t r = 0; r < outer; ++r)
            std::memcpy(destination + (r * along + before) * inner, source + r * extent * inner,
                        size_t(extent * inner));
        before += extent;
    }
}

CXnExecution* CXnCpuConcatCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                            const std::vector<CXnTensor*>&, const xn::Op* op,
                                            CXnBackend* backend) const
{
    // The axis is fixed here, but its range is checked only in OnResize, where the output's
    // dimensions are known.
    return new CXnCpuConcat(backend, XnAxisParam(op, inputs));
}

void XnRegisterConcatOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Concat, new CXnCpuConcatCreator);
}
