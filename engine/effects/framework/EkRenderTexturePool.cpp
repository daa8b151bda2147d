/*
 * Buffers move between a free list and an in-use list: acquire takes the one that has been free
 * longest or creates one, and recycleAll moves them all back. The in-use list keeps a reference
 * beside the caller's, so a buffer survives until it is recycled.
 */
#include "engine/effects/framework/EkRenderTexturePool.h"

#include "engine/render/api/XraContext.h"

#include <algorithm>

CEkRenderTexturePool::CEkRenderTexturePool(int32_t size, int32_t type, int32_t initialCount)
    : m_context(CXraContext::GetCurrentContext()), m_size(size), m_type(type),
      m_initialCount(std::max(initialCount, 0))
{
    for (int32_t i = 0; i < m_initialCount; ++i)
        if (CXraRef<CXraBuffer> buffer = createBuffer())
            m_free.push_back(std::move(buffer));
}

CXraRef<CXraBuffer> CEkRenderTexturePool::createBuffer() const
{
    if (!m_context || m_size <= 0)
        return {};
    auto buffer =
        CXraRef<CXraBuffer>::Adopt(m_context->CreateBuffer(m_type, XraBufferUpdateDynamic, m_size));
    if (buffer && !buffer->IsValid())
        buffer.Reset();
    return buffer;
}

CXraBuffer* CEkRenderTexturePool::acquire()
{
    CXraRef<CXraBuffer> buffer;
    if (!m_free.empty()) {
        buffer = std::move(m_free.front());
        m_free.erase(m_free.begin());
    }
    else {
        buffer = createBuffer();
        if (!buffer)
            return nullptr;
    }
    m_inUse.push_back(buffer);
    return buffer.Take();
}

void CEkRenderTexturePool::recycleAll()
{
    for (CXraRef<CXraBuffer>& buffer : m_inUse)
        m_free.push_back(std::move(buffer));
    m_inUse.clear();
}

void CEkRenderTexturePool::trim()
{
    // With an initial count of 4, 3 buffers free and 5 in use, held is 8 and the excess of 4 is
    // capped at the 3 free ones: buffers in use are not touched.
    const size_t held = m_free.size() + m_inUse.size();
    if (held <= size_t(m_initialCount))
        return;
    size_t excess = std::min(held - size_t(m_initialCount), m_free.size());
    while (excess-- > 0)
        m_free.pop_back();
}
