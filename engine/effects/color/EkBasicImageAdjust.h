#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

// "basicimageadjust": exposure, highlights, shadows, brightness, black point, then contrast around
// the picture's mean, saturation and vibrance.
class CEkBasicImageAdjustDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamExposure = 100,
        ParamHighlight = 200,
        ParamShadow = 300,
        ParamBrightness = 400,
        ParamContrast = 500,
        ParamBlackpoint = 600,
        ParamSaturation = 700,
        ParamVibrance = 800,
        ParamVideoMode = 900, // contrast around a fixed centre instead of the mean
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Two passes: the tonal corrections into an intermediate frame, whose mean colour is found by
// halving it down to one pixel; then contrast around that mean, saturation and vibrance into
// the output. Half-float outputs are worked at a tenth of their value.
class CEkBasicImageAdjust : public CEkGpuPatternEffect {
public:
    CEkBasicImageAdjust();

    // 1 while the frame being rendered goes to a half-float output, else 0.
    float hdrFlag() const { return m_hdrFlag; }

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    EkResult renderTones(IEkVideoFrame* input, IEkVideoFrame* target, IEkEffectSettings* settings,
                         int32_t variant);
    // The 1 x 1 mean of `picture` (itself when it is that small), with one reference.
    EkResult meanOf(IEkVideoFrame* picture, int32_t variant, IEkVideoFrame** mean);
    EkResult renderContrast(IEkVideoFrame* tones, IEkVideoFrame* mean, IEkVideoFrame* output,
                            IEkEffectSettings* settings, int32_t variant);

    CXraRef<CXraSampler> m_pictureSampler;
    CXraRef<CXraSampler> m_meanSampler;
    CXraRef<CXraSampler> m_downsamplingSampler;
    CXraRef<CXraBuffer> m_toneUniforms;
    CEkGpuEffectProgram m_toneProgram;
    CXraRef<CXraBuffer> m_contrastUniforms;
    CEkGpuEffectProgram m_contrastProgram;
    float m_hdrFlag = 0.0f;
};
