#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/geometry/EkFullScreenGeometryEffect.h"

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
class CEkEmptiness : public CEkFullScreenGeometryEffect {
public:
    // The weights of the centre tap and of the taps 1 to 4 steps away on
    // either side: halving at each step, the nine summing to 1.
    static const std::array<float, 5> kWeights;

    CEkEmptiness();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // One pass from `source` into `target`, the taps `step` texture units apart.
    EkResult smear(IEkVideoFrame* source, IEkVideoFrame* target, float stepX, float stepY,
                   int32_t variant);
};
