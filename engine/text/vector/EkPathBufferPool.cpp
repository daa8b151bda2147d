/*
 * Keeps returned GPU buffers in a queue searched from the front, so the first one large enough
 * wins, not the best fit.
 */
#include "engine/text/vector/EkPathBufferPool.h"

#include "engine/render/api/XraContext.h"

CXraRef<CXraBuffer> CEkPathBufferPool::acquire(CXraContext* context, int32_t minBytes)
{
    for (auto it = m_buffers.begin(); it != m_buffers.end(); ++it) {
        if ((*it)->GetSize() >= minBytes) {
            CXraRef<CXraBuffer> found = std::move(*it);
            m_buffers.erase(it);
            return found;
        }
    }
    if (!m_buffers.empty())
        m_buffers.pop_back();
    // The upper bound keeps the rounding sum below from overflowing.
    if (!context || minBytes <= 0 || minBytes > INT32_MAX - kSizeStep)
        return {};
    // Rounds up to whole steps: 32768 stays as it is, 32769 becomes 65536.
    const int32_t size = (minBytes + kSizeStep - 1) / kSizeStep * kSizeStep;
    auto created =
        CXraRef<CXraBuffer>::Adopt(context->CreateBuffer(m_kind, XraBufferUpdateDynamic, size));
    if (created && !created->IsValid())
        created.Reset();
    return created;
}

void CEkPathBufferPool::recycle(CXraRef<CXraBuffer> buffer)
{
    if (buffer)
        m_buffers.push_back(std::move(buffer));
}
