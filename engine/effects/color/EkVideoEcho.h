#pragma once

#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

#include <vector>

class CEkVideoEchoContext;
struct SEkVideoEchoPass;

// "video echo": lays tinted trails of earlier frames over the current one. The history lives in
// the effect context (CEkVideoEchoContext).
class CEkVideoEchoDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamEchoFrameCount = 100,    // layers, the current frame included
        ParamEchoFrameInterval = 200, // input frames between layers
        ParamOpacityArray = 300,      // CEkFloatArray
        ParamColorArray = 400,        // CEkColorArray
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE7; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};

// Each render copies the input into the history (up to frame count x
// interval copies stay), then stacks every interval-th copy, oldest first,
// each tinted by its gain and laid on with a lighten-like blend, eight
// textures per pass.
class CEkVideoEcho : public CEkBaseGPUVideoEffect {
public:
    CEkVideoEcho();

protected:
    EkResult InitRenderer() override;
    void buildPipelines() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    // A copy of `input` as the history's newest entry; false, adding
    // nothing, when no frame can be had for it.
    bool recordInput(CEkVideoEchoContext* history, IEkVideoFrame* input);
    // The passes into the output; a failure stops them and is answered.
    EkResult composite(CEkVideoEchoContext* history, IEkEffectSettings* settings,
                       IEkVideoFrame* output, int32_t frameCount, int32_t interval,
                       int32_t variant);
    // One pass into `target`; `layers` are the frames of the layers and
    // `previous` the result of the pass before.
    EkResult drawPass(const SEkVideoEchoPass& pass, const std::vector<IEkVideoFrame*>& layers,
                      IEkVideoFrame* previous, IEkVideoFrame* target, IEkVideoFrame* output,
                      int32_t variant);

    CXraRef<CXraSampler> m_samplers[8];
    CXraRef<CXraBuffer> m_uniforms;
    CEkGpuEffectProgram m_program;
};
