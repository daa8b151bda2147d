#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

#include <array>

// "emptiness": smears the picture along both axes with nine widely spaced
// taps of halving weights.
class CEkEmptinessDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamLength = 100, // span of the taps in frame pixels
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// A horizontal pass from the input into a frame of its own size, then a
// vertical one into the output. The nine taps of each lie length / 8 pixels
// apart and are read with nearest sampling, so long spans show separate,
// fading copies of the picture.
class CEkEmptiness : public CEkGpuPatternEffect {
public:
    // The weights of the centre tap and of the taps 1 to 4 steps away on
    // either side: halving at each step, the nine summing to 1.
    static const std::array<float, 5> kWeights;

    CEkEmptiness();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // One pass from `source` into `target`; taps `step` texture units apart.
    EkResult renderPass(IEkVideoFrame* source, IEkVideoFrame* target, float stepX, float stepY,
                        int32_t variant);

    CEkGpuEffectProgram m_program;
    CXraRef<CXraSampler> m_sampler;
    CXraRef<CXraBuffer> m_uniforms;
};
