#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/render/api/XraSampler.h"

// "neat": subtracts fine detail, a "highpass" of a half-size copy softened by
// a "gaussian blur", from skin.
class CEkNeatEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100,
        ParamDetailsIntensity = 200,
        ParamBlurThresh = 300,
        ParamBlurRadius = 400,
    };

    explicit CEkNeatEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"highpass", "gaussian blur"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// The detail image is made at half the output size; only the overlay onto
// skin runs at the output size, in one pass.
class CEkNeatEffect : public CEkGpuPatternEffect {
public:
    CEkNeatEffect();

    // The "highpass" radius for an output of `width` x `height`: between 1/90
    // and 1/30 of the shorter half-size side, mixed by the blur radius.
    static double highpassRadius(int32_t width, int32_t height, double blurRadius);

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    EkResult overlay(IEkVideoFrame* input, IEkVideoFrame* detail, IEkVideoFrame* output,
                     float intensity, int32_t variant);

    CEkGpuEffectProgram m_overlayProgram;
    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
    CXraRef<CXraBuffer> m_uniforms;
};
