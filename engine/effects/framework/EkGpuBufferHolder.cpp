#include "engine/effects/framework/EkGpuBufferHolder.h"

#include "engine/render/api/XraContext.h"

bool CEkGpuBufferHolder::ensureSize(int32_t size, bool exact)
{
    if (m_buffer && (exact ? m_buffer->GetSize() == size : m_buffer->GetSize() >= size))
        return true;
    CXraContext* context = CXraContext::GetCurrentContext();
    CXraRef<CXraBuffer> created;
    if (context && size > 0)
        created = CXraRef<CXraBuffer>::Adopt(context->CreateBuffer(m_type, m_usage, size));
    // The old buffer goes after the new one is made (or refused).
    m_buffer.Reset();
    if (!created || !created->IsValid())
        return false;
    m_buffer = std::move(created);
    return true;
}
