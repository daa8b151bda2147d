/*
 * Supplies drawing effects with their accepted texture formats, their output format and a start-up
 * check for a current render context.
 */
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraContext.h"

namespace {

// Compared directly with GetPixelFormat, so both values must match the frames' own numbering.
constexpr int32_t kRgba8Texture = 12;
constexpr int32_t kRgba16FTexture = 13;

} // namespace

void CEkBaseGPUVideoEffect::getSupportedPixelFormats(uint32_t, std::vector<int32_t>* formats)
{
    formats->push_back(kRgba8Texture);
    formats->push_back(kRgba16FTexture);
}

int32_t CEkBaseGPUVideoEffect::getOutputPixelFormat(IEkVideoFrame** inputs, uint32_t count,
                                                    IEkEffectSettings*, int32_t)
{
    // Null inputs are skipped: {null, 12, 13} gives 13, while {null, 12} or no inputs gives 12.
    for (uint32_t i = 0; inputs && i < count; ++i)
        if (inputs[i] && inputs[i]->GetPixelFormat() == kRgba16FTexture)
            return kRgba16FTexture;
    return kRgba8Texture;
}

EkResult CEkBaseGPUVideoEffect::InitRenderer()
{
    if (CXraContext::GetCurrentContext())
        return EkOk;
    ekCritical("XRAA context is not available! video effect=%s", info().name.constData());
    return EkErrNoRenderContext;
}
