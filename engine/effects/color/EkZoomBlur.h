#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraSampler.h"

#include <array>

// "zoom blur": streaks every pixel toward a centre point, as if the camera zoomed during the
// exposure.
class CEkZoomBlurDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamLength = 100,  // pixels of the output
        ParamCenterX = 200, // -1 left edge, 1 right edge
        ParamCenterY = 300, // -1 bottom edge, 1 top edge
        ParamMipmap = 400,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// The plain path averages 16 samples from the pixel toward the centre; the
// mipmap path samples two levels of a chain of half-size copies made by the
// GPU resizer, blended by the length.
class CEkZoomBlur : public CEkGpuPatternEffect {
public:
    // The halvings of the mipmap path for a length and an input size; the
    // plain path runs below 1.
    static int32_t levelCount(float length, int32_t inputWidth, int32_t inputHeight);
    // The centre in texture coordinates of a texture of the orientation.
    static std::array<float, 2> centerCoord(float centerX, float centerY, bool bottomUp);

    CEkZoomBlur();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    void writeBlock(IEkEffectSettings* settings, IEkVideoFrame* reference, IEkVideoFrame* output,
                    float blend);
    EkResult renderMipmapped(IEkVideoFrame* input, IEkVideoFrame* output,
                             IEkEffectSettings* settings, int32_t count, int32_t variant);
    // Level i from level i - 1 through the resizer: half the size and half
    // the proxy scale, so that it covers the same canvas.
    EkResult halve(IEkVideoEffect* resizer, IEkEffectSettings* resizerSettings,
                   IEkVideoFrame* source, IEkVideoFrame** level);

    CXraRef<CXraSampler> m_samplers[2];
    CXraRef<CXraBuffer> m_uniforms;
    CEkGpuEffectProgram m_plainProgram;
    CEkGpuEffectProgram m_mipmapProgram;
};
