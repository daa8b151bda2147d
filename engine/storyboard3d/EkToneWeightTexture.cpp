/*
 * Fills one row of RGBA texels on the CPU with shadow, midtone and highlight weights, then uploads
 * it to a new texture.
 */
#include "engine/storyboard3d/EkToneWeightTexture.h"

#include "engine/core/text/EkVarLengthArray.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"

#include <algorithm>
#include <cmath>

namespace {

// The only caller asks for 128 texels; larger counts reach the heap.
constexpr int kInlineTexels = 256;

uint8_t toByte(float weight)
{
    // Rounds to nearest; the weights passed in lie in 0..1, so the result fits a byte.
    return uint8_t(int32_t(weight * 255.0f + 0.5f));
}

} // namespace

CXraTexture* EkCreateToneWeightTexture(int32_t count, float shadowWidth, float highlightWidth)
{
    if (count < 2)
        return nullptr;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return nullptr;
    CEkVarLengthArray<uint8_t, kInlineTexels * 4> bytes(count * 4);
    const float shadowDenominator = 2.0f * shadowWidth * shadowWidth;
    const float highlightDenominator = 2.0f * highlightWidth * highlightWidth;
    for (int32_t i = 0; i < count; ++i) {
        const float t = float(i) / float(count - 1);
        float shadow = 0.0f, midtone = 0.0f, highlight = 0.0f;
        // The ends are set outright: they become pure, and a width of zero cannot produce 0 / 0
        // here.
        if (t <= 0.0f) {
            shadow = 1.0f;
        }
        else if (t >= 1.0f) {
            highlight = 1.0f;
        }
        else {
            shadow = std::exp(-(t * t) / shadowDenominator);
            highlight = std::exp(-((1.0f - t) * (1.0f - t)) / highlightDenominator);
            // Wide Gaussians can overlap to more than 1: with both widths 0.5, t = 0.5 gives 0.607
            // twice, and the midtone is clamped from -0.213 to 0.
            midtone = std::max(0.0f, 1.0f - shadow - highlight);
        }
        uint8_t* texel = bytes.data() + size_t(i) * 4;
        texel[0] = toByte(shadow);
        texel[1] = toByte(midtone);
        texel[2] = toByte(highlight);
        texel[3] = 255;
    }
    CXraTexture* texture = context->CreateTexture(XraFormatRGBA8, SXraSize{count, 1}, 1, 0);
    if (!texture)
        return nullptr;
    if (!context->UploadTexture(texture, bytes.data(), uint32_t(count) * 4, 0, 0, uint32_t(count),
                                1, 0, 0)) {
        // Gives back the only reference, as the caller gets null.
        texture->release();
        return nullptr;
    }
    return texture;
}
