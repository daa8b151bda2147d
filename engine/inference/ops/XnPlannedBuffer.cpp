/*
 * Takes dynamic storage at construction and gives it back once, by Release or by the destructor,
 * with m_held preventing a second return. m_data is not reset, so acquired() stays true after a
 * release.
 */
#include "engine/inference/ops/XnPlannedBuffer.h"

#include "engine/inference/runtime/XnBackend.h"
#include "engine/inference/runtime/XnTensor.h"

XnPlannedBuffer::XnPlannedBuffer(CXnBackend* backend, const std::vector<int32_t>& shape)
    : m_backend(backend),
      m_tensor(CXnTensor::CreateWithShape(shape, CXnElementType{}, CXnTensorLayout::NCHW))
{
    if (m_tensor && m_backend->OnAcquireBuffer(m_tensor, CXnStorageKind::Dynamic)) {
        m_data = static_cast<float*>(m_tensor->host);
        m_held = true;
    }
}

XnPlannedBuffer::~XnPlannedBuffer()
{
    Release();
    if (m_tensor)
        m_tensor->release();
}

void XnPlannedBuffer::Release()
{
    if (m_held)
        m_backend->OnReleaseBuffer(m_tensor, CXnStorageKind::Dynamic);
    m_held = false;
}
