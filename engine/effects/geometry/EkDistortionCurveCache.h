#pragma once

#include "engine/core/text/EkString.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/worker/EkStringKeyHash.h"

#include <array>
#include <cstdint>
#include <list>
#include <unordered_map>

// The distortion's curves as 256 x 1 RGBA8 textures keyed by their text, the
// most recently used kept. One thread: the render thread whose context is
// current.
class CEkDistortionCurveCache {
public:
    static constexpr size_t kCapacity = 16;
    static constexpr int32_t kSamples = 256;

    // The curve's texels: sample i at x = i / 255, its magnitude clamped to 1
    // in 16 bits (high byte in red, low byte in green), blue 255 for a value
    // of 0 or more and 0 below, alpha 255. An empty text is the straight line.
    static std::array<uint8_t, kSamples * 4> texels(const CEkString& text);

    // The curve's texture, sampled and uploaded on a miss; null when it cannot
    // be made. Owned by the cache.
    CXraTexture* texture(const CEkString& text);
    void clear();

    size_t count() const { return m_recency.size(); }
    // Curves uploaded since the cache was made.
    int64_t uploads() const { return m_uploads; }

private:
    struct SEntry {
        CEkString text;
        CXraRef<CXraTexture> texture;
    };
    using Recency = std::list<SEntry>;

    std::unordered_map<CEkString, Recency::iterator, SEkStringKeyHash> m_entries;
    // Most recently used first.
    Recency m_recency;
    int64_t m_uploads = 0;
};
