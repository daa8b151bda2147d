/*
 * Keeps returned surfaces on a stack under one mutex, with a running byte total that has to change
 * along with the stack.
 */
#include "engine/text/glyphs/EkGlyphMaskSurfacePool.h"

#include <algorithm>
#include <utility>

void CEkGlyphMaskSurfacePool::startCall()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_call;
    // Kept in their order: the last given stays the first lent.
    const auto unused = std::stable_partition(m_free.begin(), m_free.end(), [&](const Entry& entry) {
        // A surface given back in call 5 survives the start of call 6 (5 + 1 >= 6) and goes at the
        // start of call 7.
        return entry.call + 1 >= m_call;
    });
    // Their bytes are subtracted while the surfaces still exist to be asked.
    for (auto it = unused; it != m_free.end(); ++it)
        m_bytes -= it->surface->bytes();
    m_free.erase(unused, m_free.end());
}

std::unique_ptr<CEkGlyphMaskSurface> CEkGlyphMaskSurfacePool::take()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_free.empty()) {
            std::unique_ptr<CEkGlyphMaskSurface> surface = std::move(m_free.back().surface);
            m_free.pop_back();
            m_bytes -= surface->bytes();
            return surface;
        }
    }
    return std::make_unique<CEkGlyphMaskSurface>();
}

void CEkGlyphMaskSurfacePool::give(std::unique_ptr<CEkGlyphMaskSurface> surface)
{
    if (!surface)
        return;
    const size_t bytes = surface->bytes();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The surface is then freed as the parameter goes out of scope.
    if (bytes > m_largestKept || m_bytes + bytes > m_budget)
        return;
    m_bytes += bytes;
    m_free.push_back({std::move(surface), m_call});
}
