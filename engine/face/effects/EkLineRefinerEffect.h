#pragma once

#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "line refiner": declares the parameters of line art refinement but is always an identity of its
// input.
class CEkLineRefinerEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamWidthGain = 100,
        ParamColor = 200,
        ParamTransparentBackground = 300,
        ParamFillMode = 400, // menu of 2: colour, gradient
        ParamGradientDesc = 500,
    };

    explicit CEkLineRefinerEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"tangent field", "shape"})
    {
    }
    int32_t getFlags() override { return 0xE7; }

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};

// Passes its input through whatever the settings say.
class CEkLineRefinerEffect : public CEkBaseGPUVideoEffect {
protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    // Reached only by a caller that skips the identity test: the output
    // becomes a copy of the input rather than keeping an old picture.
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
};
