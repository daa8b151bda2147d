#pragma once

#include "engine/text/glyphs/EkGlyphMaskGenerator.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

// The glyphs of one call, drawn by whichever thread asks next (the pool's
// workers and the calling thread alike) in the list's order, and handed to
// the calling thread for upload in the order they are finished.
class CEkGlyphMaskWorkList {
public:
    using Glyph = CEkGlyphMaskGenerator::GlyphContext;

    explicit CEkGlyphMaskWorkList(std::vector<Glyph*> glyphs);

    size_t size() const { return m_glyphs.size(); }
    // Any thread: the next glyph to draw; null once every glyph is taken.
    Glyph* claim();
    // Any thread, once the claimed glyph is drawn.
    void finish(Glyph* glyph);
    // The calling thread: a finished glyph not handed out before. Null when
    // none is ready, or, with `wait`, only once every glyph was handed out.
    Glyph* takeFinished(bool wait);

private:
    const std::vector<Glyph*> m_glyphs;
    std::atomic<size_t> m_next{0};
    std::mutex m_mutex;
    std::condition_variable m_finishedOne;
    std::vector<Glyph*> m_finished; // guarded by m_mutex, as are the two below
    size_t m_handedOut = 0;
    bool m_waiting = false;
};
