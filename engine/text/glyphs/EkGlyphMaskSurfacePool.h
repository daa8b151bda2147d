#pragma once

#include "engine/text/glyphs/EkGlyphMaskSurface.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Mask surfaces lent to whichever thread draws a mask and given back once
// the mask is uploaded. The surface given back last is lent first: its
// pixels are the likeliest to be in the cache still. Only as many surfaces
// exist as masks are ever drawn but not yet uploaded at once.
class CEkGlyphMaskSurfacePool {
public:
    // Surfaces beyond `budgetBytes` together, or any larger than a mask of
    // `largestKeptBytes`, are let go when given back.
    CEkGlyphMaskSurfacePool(size_t budgetBytes, size_t largestKeptBytes)
        : m_budget(budgetBytes), m_largestKept(largestKeptBytes)
    {
    }

    // On the calling thread before the workers start: lets go of the
    // surfaces that sat unused through the whole call before.
    void startCall();
    // Any thread.
    std::unique_ptr<CEkGlyphMaskSurface> take();
    // Any thread; null is ignored.
    void give(std::unique_ptr<CEkGlyphMaskSurface> surface);

private:
    struct Entry {
        std::unique_ptr<CEkGlyphMaskSurface> surface;
        uint64_t call;
    };

    std::mutex m_mutex;
    std::vector<Entry> m_free; // the last given at the back
    size_t m_budget;
    size_t m_largestKept;
    size_t m_bytes = 0;
    uint64_t m_call = 0;
};
