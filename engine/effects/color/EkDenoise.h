#pragma once

#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "denoise": renders its dependent bilateral filter with fixed settings and its own intensity.
class CEkDenoiseDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100, // the bilateral filter's intensity
    };

    explicit CEkDenoiseDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"bilateral filter"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// A bilateral filter of 5 taps and norm factor 4.5 at the user's intensity.
// When the filter is missing or fails, the input is copied and the failure
// is answered, so that a frame is always produced.
class CEkDenoise : public CEkBaseGPUVideoEffect {
public:
    static constexpr double kNormFactor = 4.5;
    static constexpr int32_t kSampleCount = 5;

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
};
