#include "engine/inference/ops/XnCpuInterp.h"

#include "engine/inference/runtime/XnModel_generated.h"

namespace {

enum Mode : int32_t { Nearest = 1, Bilinear = 2, Cubic = 3 };

// Source over output extent, or with corners aligned the spread between the
// first and last positions (0 for a single output position).
float Scale(int32_t inputExtent, int32_t outputExtent, bool cornersAligned)
{
    if (!cornersAligned)
        return float(inputExtent) / float(outputExtent);
    return outputExtent == 1 ? 0.0f : float(inputExtent - 1) / float(outputExtent - 1);
}

} // namespace

CXnErrorCode CXnCpuInterp::PlanSampling(const CXnTensor* input, const CXnTensor* output)
{
    const int32_t height = input->dim[2].extent, width = input->dim[3].extent;
    const int32_t outHeight = output->dim[2].extent, outWidth = output->dim[3].extent;
    m_heightScale = Scale(height, outHeight, m_cornersAligned);
    m_widthScale = Scale(width, outWidth, m_cornersAligned);
    switch (m_mode) {
    case Nearest:
        FillNearestTable(&m_columns, outWidth, width, m_widthScale);
        FillNearestTable(&m_rows, outHeight, height, m_heightScale);
        return CXnErrorCode::NoError;
    case Bilinear: {
        const auto position = [this](float scale) {
            return [this, scale](int32_t x) {
                return m_halfPixel ? float((double(x) + 0.5) * double(scale) - 0.5)
                                   : float(x) * scale;
            };
        };
        FillLinearTable(&m_columns, outWidth, width, position(m_widthScale));
        FillLinearTable(&m_rows, outHeight, height, position(m_heightScale));
        return PlanLineBuffer(outWidth, 2);
    }
    case Cubic:
        FillCubicTable(&m_columns, outWidth, width);
        FillCubicTable(&m_rows, outHeight, height);
        return PlanLineBuffer(outWidth, 4);
    default:
        return CXnErrorCode::NoError; // refused when run
    }
}

CXnErrorCode CXnCpuInterp::OnExecute(const std::vector<CXnTensor*>& inputs,
                                     const std::vector<CXnTensor*>& outputs)
{
    switch (m_mode) {
    case Nearest:
        ResizeNearest(inputs[0], outputs[0]);
        return CXnErrorCode::NoError;
    case Bilinear:
        ResizeBilinear(inputs[0], outputs[0]);
        return CXnErrorCode::NoError;
    case Cubic:
        ResizeCubic(inputs[0], outputs[0]);
        return CXnErrorCode::NoError;
    default:
        return CXnErrorCode::NotSupported;
    }
}

CXnExecution* CXnCpuInterpCreator::OnCreate(const std::vector<CXnTensor*>&,
                                            const std::vector<CXnTensor*>&, const xn::Op* op,
                                            CXnBackend* backend) const
{
    const xn::XnInterpParams* params = op->params_as_XnInterpParams();
    if (!params)
        return new CXnCpuInterp(backend, 0, false, false);
    return new CXnCpuInterp(backend, params->resize_mode(), params->align_corners(),
                            params->half_pixel_centers());
}
