/*
 * Plans and runs bilinear resizing by fixed scale factors, and registers the creators for Interp
 * and Resize. PlanSampling fills the column and row tables that ResizeBilinear later reads, so it
 * has to succeed before OnExecute.
 */
#include "engine/inference/ops/XnCpuResize.h"

#include "engine/inference/ops/XnCpuInterp.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

CXnErrorCode CXnCpuResize::PlanSampling(const CXnTensor* input, const CXnTensor* output)
{
    const auto position = [](float scale) {
        // The step is the inverse of the scale: at scale 2 it is 0.5, so output column 3 samples
        // 1.5, halfway between source columns 1 and 2.
        return [step = 1.0f / scale](int32_t x) { return step * float(x); };
    };
    FillLinearTable(&m_columns, output->dim[3].extent, input->dim[3].extent,
                    position(m_widthScale));
    FillLinearTable(&m_rows, output->dim[2].extent, input->dim[2].extent, position(m_heightScale));
    // ResizeBilinear keeps two interpolated rows per thread, hence the 2.
    return PlanLineBuffer(output->dim[3].extent, 2);
}

CXnErrorCode CXnCpuResize::OnExecute(const std::vector<CXnTensor*>& inputs,
                                     const std::vector<CXnTensor*>& outputs)
{
    ResizeBilinear(inputs[0], outputs[0]);
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuResizeCreator::OnCreate(const std::vector<CXnTensor*>&,
                                            const std::vector<CXnTensor*>&, const xn::Op* op,
                                            CXnBackend* backend) const
{
    const xn::XnResizeParams* params = op->params_as_XnResizeParams();
    return new CXnCpuResize(backend, params ? params->x_scale() : 0.0f,
                            params ? params->y_scale() : 0.0f);
}

void XnRegisterResizeOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Interp, new CXnCpuInterpCreator);
    CXnCpuBackend::AddCreator(XnOpType_Resize, new CXnCpuResizeCreator);
}
