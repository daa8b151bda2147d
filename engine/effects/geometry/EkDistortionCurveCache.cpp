/*
 * Turns curve texts into small lookup textures and keeps the latest ones in a list ordered by use,
 * with a map from text to list position. Both containers describe the same entries, so each
 * insertion, eviction and clear has to touch both.
 */
#include "engine/effects/geometry/EkDistortionCurveCache.h"

#include "engine/effects/color/EkSampleBezierCurve.h"
#include "engine/render/api/XraContext.h"

#include <algorithm>
#include <cmath>

std::array<uint8_t, CEkDistortionCurveCache::kSamples * 4>
CEkDistortionCurveCache::texels(const CEkString& text)
{
    std::array<uint8_t, kSamples * 4> bytes{};
    EkSampleBezierCurve(text, kSamples, [&](float value, int32_t i) {
        const float c = std::clamp(value, -1.0f, 1.0f);
        // Rounds the magnitude to 16 bits: -0.25 gives 16384, stored as bytes 64 and 0 with blue
        // 0. The clamp above keeps the largest at 65535.
        const auto n = uint32_t(std::fabs(c) * 65535.0f + 0.5f);
        uint8_t* texel = &bytes[size_t(i) * 4];
        texel[0] = uint8_t(n >> 8);
        texel[1] = uint8_t(n & 0xff);
        texel[2] = c >= 0.0f ? 255 : 0;
        texel[3] = 255;
    });
    return bytes;
}

CXraTexture* CEkDistortionCurveCache::texture(const CEkString& text)
{
    const auto found = m_entries.find(text);
    if (found != m_entries.end()) {
        // Splicing moves the node without invalidating its iterator, so the map needs no update.
        m_recency.splice(m_recency.begin(), m_recency, found->second);
        return found->second->texture.Get();
    }
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return nullptr;
    auto made = CXraRef<CXraTexture>::Adopt(
        context->CreateTexture(XraFormatRGBA8, SXraSize{kSamples, 1}, 1, 0));
    const std::array<uint8_t, kSamples * 4> bytes = texels(text);
    // Nothing is stored before the upload succeeds, so a failed curve is tried again next time.
    if (!made ||
        !context->UploadTexture(made.Get(), bytes.data(), kSamples * 4, 0, 0, kSamples, 1, 0, 0))
        return nullptr;
    ++m_uploads;
    m_recency.push_front(SEntry{text, std::move(made)});
    m_entries[text] = m_recency.begin();
    while (m_recency.size() > kCapacity) {
        // The map entry goes first, while the list node still holds its key.
        m_entries.erase(m_recency.back().text);
        m_recency.pop_back();
    }
    return m_recency.front().texture.Get();
}

void CEkDistortionCurveCache::clear()
{
    m_entries.clear();
    m_recency.clear();
}
