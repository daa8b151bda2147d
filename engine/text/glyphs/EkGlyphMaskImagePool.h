#pragma once

#include "engine/render/frames/EkPlatformImage.h"
#include "engine/text/glyphs/EkSizedFreeList.h"

#include <mutex>

// White-coverage images for masks, handed to the workers that draw them and
// given back once uploaded, so that a mask of a size drawn before needs no
// new buffer and no new paint engine (an image keeps its engine).
class CEkGlyphMaskImagePool {
public:
    explicit CEkGlyphMaskImagePool(size_t budgetBytes) : m_free(budgetBytes) {}

    // On the calling thread before the workers start.
    void startCall();
    // Any thread: a white-coverage image of that size, its pixels undefined;
    // null below 1 x 1.
    CEkPlatformImage take(int32_t width, int32_t height);
    // Any thread, once no painter is open on the image: keeps it for reuse.
    void give(const CEkPlatformImage& image);

private:
    std::mutex m_mutex;
    CEkSizedFreeList<CEkPlatformImage> m_free;
};
