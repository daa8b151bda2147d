/*
 * Shares out glyphs through an atomic counter and collects them in a list under a mutex, from
 * which one thread takes them in order of finishing.
 */
#include "engine/text/glyphs/EkGlyphMaskWorkList.h"

#include <utility>

CEkGlyphMaskWorkList::CEkGlyphMaskWorkList(std::vector<Glyph*> glyphs)
    : m_glyphs(std::move(glyphs))
{
    m_finished.reserve(m_glyphs.size());
}

CEkGlyphMaskWorkList::Glyph* CEkGlyphMaskWorkList::claim()
{
    // The glyphs were filled in before any thread was given the list.
    const size_t index = m_next.fetch_add(1, std::memory_order_relaxed);
    // Claims past the end still advance the counter and get null.
    return index < m_glyphs.size() ? m_glyphs[index] : nullptr;
}

void CEkGlyphMaskWorkList::finish(Glyph* glyph)
{
    bool wake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished.push_back(glyph);
        wake = m_waiting;
    }
    if (wake)
        m_finishedOne.notify_one();
}

CEkGlyphMaskWorkList::Glyph* CEkGlyphMaskWorkList::takeFinished(bool wait)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The loop also covers spurious wake-ups. m_waiting changes under the mutex, so finish cannot
    // miss a waiter.
    if (wait)
        while (m_handedOut == m_finished.size() && m_handedOut < m_glyphs.size()) {
            m_waiting = true;
            m_finishedOne.wait(lock);
            m_waiting = false;
        }
    return m_handedOut < m_finished.size() ? m_finished[m_handedOut++] : nullptr;
}
