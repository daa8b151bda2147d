#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

// "video fade": a two-input transition from the clip that ends to the one
// that begins.
class CEkVideoFadeDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamProgress = 100,    // 0 shows the first input, 1 the second
        ParamPreMultiply = 200, // multiply the result by the first input's alpha
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }
    int32_t getMinInputCount() override { return 2; }
    int32_t getMaxInputCount() override { return 2; }
    int32_t getProgressParamId() override { return ParamProgress; }

protected:
    void defineParameters() override;
};

// Mixes the two inputs by the progress; SDR inputs of a half-float output
// are brightened by the settings' SDR-to-HDR gain first.
class CEkVideoFade : public CEkGpuPatternEffect {
public:
    CEkVideoFade();

protected:
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    CXraRef<CXraSampler> m_samplers[2];
    CXraRef<CXraBuffer> m_uniformBuffer;
    CEkGpuEffectProgram m_program;
};
