/*
 * Reshapes a tensor by copying its elements in order into an output of another shape. Input that
 * is not NC4HW4 takes a single byte copy, and OnResize plans nothing for it. For NC4HW4 input,
 * OnResize plans one flat staging buffer and lays two views over it, one with the input's shape
 * and one with the output's, both in the declared layout. OnExecute writes through the first view
 * and reads through the second, so OnResize must have run for the current shapes.
 */
#include "engine/inference/ops/XnCpuReshape.h"

#include "engine/inference/ops/XnCpuPermute.h"
#include "engine/inference/ops/XnCpuSqueeze.h"
#include "engine/inference/ops/XnCpuTranspose.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <algorithm>
#include <cstring>

namespace {

// Makes `view` describe `described`'s shape over `data` in the declared
// layout, reordering the extents when the layout group changes.
void Describe(CXnTensor* view, const CXnTensor* described, CXnTensorLayout declared, void* data)
{
    const int n = described->dimensions;
    view->host = data;
    view->type = described->type;
    view->dimensions = n;
    view->layout = declared;
    const bool fromLast = XnIsChannelLast(described->layout);
    const bool toLast = XnIsChannelLast(declared);
    for (int i = 0; i < n; ++i)
        view->dim[i].extent = described->dim[i].extent;
    // Channel-last {1, 8, 6, 3} becomes {1, 3, 8, 6}: the last extent moves to place 1 and the
    // ones between shift up by one. The other branch is the exact inverse. Layouts of the same
    // group keep the plain copy made above.
    if (n > 1 && fromLast && !toLast) {
        view->dim[1].extent = described->dim[n - 1].extent;
        for (int i = 2; i < n; ++i)
            view->dim[i].extent = described->dim[i - 1].extent;
    }
    else if (n > 1 && !fromLast && toLast) {
        view->dim[n - 1].extent = described->dim[1].extent;
        for (int i = 1; i < n - 1; ++i)
            view->dim[i].extent = described->dim[i + 1].extent;
    }
    // Strides follow from the extents and the layout, so they are computed after both are final.
    view->ComputeStrides();
}

} // namespace

void XnCopyTensorBytes(const CXnTensor* source, CXnTensor* destination)
{
    const int64_t bytes = std::min(source->size(), destination->size());
    // Tensors that share one host pointer already hold the result, and memcpy must not be given
    // overlapping ranges.
    if (bytes > 0 && source->host != destination->host)
        std::memcpy(destination->host, source->host, size_t(bytes));
}

CXnCpuReshape::CXnCpuReshape(CXnBackend* backend, CXnTensorLayout declared)
    : CXnExecution(backend), m_declared(declared),
      m_staging(new CXnTensor(2, CXnTensorLayout::NCHW)),
      m_inputView(new CXnTensor(4, CXnTensorLayout::NCHW)),
      m_outputView(new CXnTensor(4, CXnTensorLayout::NCHW))
{
}

CXnCpuReshape::~CXnCpuReshape()
{
    m_staging->release();
    m_inputView->release();
    m_outputView->release();
}

CXnErrorCode CXnCpuReshape::OnResize(const std::vector<CXnTensor*>& inputs,
                                     const std::vector<CXnTensor*>& outputs, const xn::Op*)
{
    const CXnTensor* input = inputs[0];
    if (input->layout != CXnTensorLayout::NC4HW4)
        return CXnErrorCode::NoError;
    int64_t elements = 1;
    for (int i = 0; i < input->dimensions; ++i)
        elements *= input->dim[i].extent;
    m_staging->host = nullptr;
    m_staging->dim[0].extent = 1;
    m_staging->dim[1].extent = int32_t(elements);
    m_staging->type = input->type;
    m_staging->ComputeStrides();
    // The buffer is acquired and released within the resize, yet both views keep its address for
    // OnExecute. The contents therefore count only between the two copies of one execution.
    if (!backend()->OnAcquireBuffer(m_staging, CXnStorageKind::Dynamic))
        return CXnErrorCode::OutOfMemory;
    backend()->OnReleaseBuffer(m_staging, CXnStorageKind::Dynamic);
    Describe(m_inputView, input, m_declared, m_staging->host);
    Describe(m_outputView, outputs[0], m_declared, m_staging->host);
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuReshape::OnExecute(const std::vector<CXnTensor*>& inputs,
                                      const std::vector<CXnTensor*>& outputs)
{
    if (inputs[0]->layout != CXnTensorLayout::NC4HW4) {
        XnCopyTensorBytes(inputs[0], outputs[0]);
        return CXnErrorCode::NoError;
    }
    // The order matters: the first copy fills the staging memory in the declared order, and the
    // second reads the same bytes under the output's shape. Either copy can fail, which ends the
    // op with NotSupported.
    if (!backend()->OnCopyBuffer(inputs[0], m_inputView) ||
        !backend()->OnCopyBuffer(m_outputView, outputs[0]))
        return CXnErrorCode::NotSupported;
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuReshapeCreator::OnCreate(const std::vector<CXnTensor*>&,
                                             const std::vector<CXnTensor*>&, const xn::Op* op,
                                             CXnBackend* backend) const
{
    const xn::XnReshapeParams* params = op->params_as_XnReshapeParams();
    // An op without reshape parameters is treated as NCHW.
    const CXnTensorLayout declared =
        XnLayoutFromDataFormat(params ? params->data_format() : xn::XnDataFormat_NCHW);
    return new CXnCpuReshape(backend, declared);
}

void XnRegisterReshapeOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Reshape, new CXnCpuReshapeCreator);
    CXnCpuBackend::AddCreator(XnOpType_Squeeze, new CXnCpuSqueezeCreator);
    CXnCpuBackend::AddCreator(XnOpType_Unsqueeze, new CXnCpuSqueezeCreator);
    CXnCpuBackend::AddCreator(XnOpType_Transpose, new CXnCpuTransposeeCreator);
    CXnCpuBackend::AddCreator(XnOpType_Permute, new CXnCpuPermuteCreator);
}
