#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/geometry/EkFullScreenGeometryEffect.h"

// "noise wave": shifts every row sideways by a travelling sine wave and a
// random jitter.
class CEkNoiseWaveDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamWaveLength = 100,
        ParamWaveAmplify = 200, // texture widths
        ParamNoiseMagnitude = 300,
        ParamWaveFrequency = 400,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Each row samples the input further along x by a sine of its height and the
// effect time, plus a jitter that only ever moves the sample rightwards; the
// edge columns repeat beyond the frame. A wave length below 1e-6 has no wave
// term, as its phase would divide by zero.
class CEkNoiseWave : public CEkFullScreenGeometryEffect {
public:
    CEkNoiseWave();

    // The time value the program reads: effect seconds / 1.2 + 0.1.
    static float animationTime(int64_t effectTimeUs);

protected:
    CXraRef<CXraSampler> makeSampler() override;
    void writeUniforms(CXraUniformBlockWriter& writer, IEkEffectSettings* settings,
                       IEkVideoFrame* input, int32_t width, int32_t height) override;
};
