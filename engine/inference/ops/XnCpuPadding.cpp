#include "engine/inference/ops/XnCpuPadding.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <cstring>

namespace {

// One side of the padding: extents, element bytes and memory.
struct PadView {
    std::vector<int64_t> extents;
    int64_t bytes = 4;
    uint8_t* data = nullptr;

    int64_t count() const
    {
        int64_t product = 1;
        for (const int64_t extent : extents)
            product *= extent;
        return product;
    }
};

PadView ViewOf(const CXnTensor* tensor)
{
    PadView view;
    for (int32_t d = 0; d < tensor->dimensions; ++d)
        view.extents.push_back(tensor->dim[d].extent);
    view.bytes = tensor->type.bytes();
    view.data = static_cast<uint8_t*>(tensor->host);
    return view;
}

const int32_t* Pads(const std::vector<CXnTensor*>& inputs)
{
    return static_cast<const int32_t*>(inputs[1]->host);
}

// Fills the output with input 2's four bytes (0 without it); only 4-byte
// elements take a non-zero constant.
bool Fill(const std::vector<CXnTensor*>& inputs, const PadView& out)
{
    uint8_t constant[4] = {};
    if (inputs.size() == 3)
        std::memcpy(constant, inputs[2]->host, 4);
    const bool zero = constant[0] == 0 && constant[1] == 0 && constant[2] == 0 && constant[3] == 0;
    if (zero) {
        std::memset(out.data, 0, size_t(out.count() * out.bytes));
        return true;
    }
    if (out.bytes != 4)
        return false;
    for (int64_t i = 0; i < out.count(); ++i)
        std::memcpy(out.data + i * 4, constant, 4);
    return true;
}

// Copies every innermost input row to its place inside the border.
void CopyRows(const PadView& in, const int32_t* pads, const PadView& out)
{
    const size_t dims = in.extents.size();
    if (dims == 0) {
        std::memcpy(out.data, in.data, size_t(in.bytes));
        return;
    }
    const int64_t row = in.extents.back();
    const int64_t rows = row > 0 ? in.count() / row : 0;
    for (int64_t r = 0; r < rows; ++r) {
        int64_t rest = r;
        int64_t offset = pads[2 * (dims - 1)];
        int64_t stride = out.extents.back();
        for (size_t d = dims - 1; d-- > 0;) {
            offset += (rest % in.extents[d] + pads[2 * d]) * stride;
            rest /= in.extents[d];
            stride *= out.extents[d];
        }
        std::memcpy(out.data + offset * out.bytes, in.data + r * row * in.bytes,
                    size_t(row * in.bytes));
    }
}

// The input position an output position mirrors along one dimension.
int64_t Mirror(int64_t position, int64_t extent, bool symmetric)
{
    if (position < 0)
        return symmetric ? -position - 1 : -position;
    if (position >= extent)
        return symmetric ? 2 * extent - 1 - position : 2 * (extent - 1) - position;
    return position;
}

void MirrorPad(const PadView& in, const int32_t* pads, const PadView& out, bool symmetric)
{
    const size_t dims = in.extents.size();
    for (int64_t o = 0; o < out.count(); ++o) {
        int64_t rest = o;
        int64_t source = 0;
        int64_t stride = 1;
        for (size_t d = dims; d-- > 0;) {
            const int64_t position = rest % out.extents[d] - pads[2 * d];
            rest /= out.extents[d];
            source += Mirror(position, in.extents[d], symmetric) * stride;
            stride *= in.extents[d];
        }
        std::memcpy(out.data + o * out.bytes, in.data + source * in.bytes, size_t(in.bytes));
    }
}

CXnErrorCode Pad(const std::vector<CXnTensor*>& inputs, const PadView& in, const PadView& out,
                 int32_t mode)
{
    const int32_t* pads = Pads(inputs);
    if (mode != xn::XnPaddingMode_Constant) {
        MirrorPad(in, pads, out, mode == xn::XnPaddingMode_Symmetric);
        return CXnErrorCode::NoError;
    }
    if (!Fill(inputs, out)) {
        EkDebugLogError("TODO, support other data type: %d", int(out.bytes));
        return CXnErrorCode::NotSupported;
    }
    CopyRows(in, pads, out);
    return CXnErrorCode::NoError;
}

} // namespace

CXnErrorCode CXnCpuPadding::OnResize(const std::vector<CXnTensor*>& inputs,
                                     const std::vector<CXnTensor*>&, const xn::Op*)
{
    if (m_mode == xn::XnPaddingMode_Constant)
        return CXnErrorCode::NoError;
    const int32_t* pads = Pads(inputs);
    const int32_t slack = m_mode == xn::XnPaddingMode_Symmetric ? 0 : 1;
    for (int32_t d = 0; d < inputs[0]->dimensions; ++d) {
        const int32_t limit = inputs[0]->dim[d].extent - slack;
        if (pads[2 * d] < 0 || pads[2 * d + 1] < 0 || pads[2 * d] > limit ||
            pads[2 * d + 1] > limit) {
            EkDebugLogError("Padding: mirror pads beyond the extent of dimension %d", d);
            return CXnErrorCode::NotSupported;
        }
    }
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuPadding::OnExecute(const std::vector<CXnTensor*>& inputs,
                                      const std::vector<CXnTensor*>& outputs)
{
    return Pad(inputs, ViewOf(inputs[0]), ViewOf(outputs[0]), m_mode);
}

CXnErrorCode CXnCpuPaddingPacked::OnResize(const std::vector<CXnTensor*>& inputs,
                                           const std::vector<CXnTensor*>& outputs, const xn::Op* op)
{
    m_stagingInput.reset();
    m_stagingOutput.reset();
    const CXnErrorCode checked = CXnCpuPadding::OnResize(inputs, outputs, op);
    const int32_t* pads = Pads(inputs);
    if (checked != CXnErrorCode::NoError ||
        (m_mode == xn::XnPaddingMode_Constant && pads[2] == 0 && pads[3] == 0))
        return checked;
    m_stagingInput = std::make_unique<XnPlannedBuffer>(backend(), inputs[0]->shape());
    m_stagingOutput = std::make_unique<XnPlannedBuffer>(backend(), outputs[0]->shape());
    if (!m_stagingInput->acquired() || !m_stagingOutput->acquired())
        return CXnErrorCode::OutOfMemory;
    m_stagingInput->Release();
    m_stagingOutput->Release();
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuPaddingPacked::OnExecute(const std::vector<CXnTensor*>& inputs,
                                            const std::vector<CXnTensor*>& outputs)
{
    const XnPlaneExtents in(inputs[0]);
    const XnPlaneExtents out(outputs[0]);
    const int64_t inArea = int64_t(in.height) * in.width;
    const int64_t outArea = int64_t(out.height) * out.width;
    auto* source = static_cast<float*>(inputs[0]->host);
    auto* destination = static_cast<float*>(outputs[0]->host);
    if (!m_stagingInput) {
        // Rows of whole channel blocks move as they are.
        PadView packedOut{{out.batch, out.blocks(), out.height, out.width, 4},
                          4,
                          reinterpret_cast<uint8_t*>(destination)};
        if (!Fill(inputs, packedOut))
            return CXnErrorCode::NotSupported;
        const int32_t* pads = Pads(inputs);
        for (int32_t n = 0; n < in.batch; ++n)
            for (int32_t z = 0; z < in.blocks(); ++z)
                for (int32_t y = 0; y < in.height; ++y)
                    std::memcpy(
                        destination + (((int64_t(n) + pads[0]) * out.blocks() + z) * outArea +
                                       (int64_t(y) + pads[4]) * out.width + pads[6]) *
                                          4,
                        source + ((int64_t(n) * in.blocks() + z) * inArea + y * in.width) * 4,
                        size_t(in.width) * 16);
        return CXnErrorCode::NoError;
    }
    float* planarIn = m_stagingInput->data();
    float* planarOut = m_stagingOutput->data();
    for (int32_t n = 0; n < in.batch; ++n)
        UnpackC4(planarIn + n * in.channels * inArea, source + n * in.blocks() * 4 * inArea,
                 int(inArea), in.channels);
    PadView plainIn{
        {in.batch, in.channels, in.height, in.width}, 4, reinterpret_cast<uint8_t*>(planarIn)};
    PadView plainOut{
        {out.batch, out.channels, out.height, out.width}, 4, reinterpret_cast<uint8_t*>(planarOut)};
    const CXnErrorCode code = Pad(inputs, plainIn, plainOut, m_mode);
    if (code != CXnErrorCode::NoError)
        return code;
    for (int32_t n = 0; n < out.batch; ++n)
        PackC4(destination + n * out.blocks() * 4 * outArea, planarOut + n * out.channels * outArea,
               int(outArea), out.channels);
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuPaddingCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                             const std::vector<CXnTensor*>&, const xn::Op* op,
                                             CXnBackend* backend) const
{
    const xn::XnPaddingParams* params = op->params_as_XnPaddingParams();
    const int32_t mode = params ? int32_t(params->mode()) : 0;
    if (inputs.empty() || inputs[0]->layout != CXnTensorLayout::NC4HW4)
        return new CXnCpuPadding(backend, mode);
    if (inputs[0]->dimensions != 4) {
        EkDebugLogError("Currently padding only support 4 dimension for NC4HW4");
        return nullptr;
    }
    if (inputs[0]->type.bits != 32) {
        EkDebugLogError("Currently padding NC4HW4 only support 32 bit padding");
        return nullptr;
    }
    return new CXnCpuPaddingPacked(backend, mode);
}

void XnRegisterPaddingOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Padding, new CXnCpuPaddingCreator);
}
