/*
 * Maps a buffer range on construction and remembers the pointer and context for the unmapping; a
 * process-wide switch can suppress the mapping.
 */
#include "engine/render/api/XraMappedBuffer.h"

#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappingRefusal.h"

#include <atomic>

namespace {

std::atomic<bool> g_mappingRefused{false};

} // namespace

void XraSetMappingRefusedForTesting(bool refused)
{
    g_mappingRefused = refused;
}

CXraMappedBuffer::CXraMappedBuffer(CXraBuffer* buffer, int32_t offset, int32_t length)
    : m_context(buffer ? buffer->GetContext() : nullptr)
{
    if (m_context && !g_mappingRefused)
        m_data = m_context->MapBuffer(buffer, offset, length);
}

void CXraMappedBuffer::Unmap()
{
    if (m_context && m_data)
        m_context->UnmapBuffer(m_data);
    // Cleared so that a second Unmap, such as the destructor's, does nothing.
    m_data = nullptr;
}
