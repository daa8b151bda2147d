#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSampler.h"

class CEkStaticFrameContext;

// "static frame": freezes the picture from a start time on, refreshing the held frame every
// interval. The held frame lives in the effect context (CEkStaticFrameContext).
class CEkStaticFrameDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamStartTime = 100, // milliseconds
        ParamInterval = 200,  // milliseconds; 0 none
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE7; }

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};

// Before the start time the input passes; for the first 80 ms from it the
// held frame follows the input; after that it is taken again only when the
// effect time is more than the interval away from the last refresh, either
// way (a seek back refreshes too). Draws with the shared copy program.
class CEkStaticFrame : public CEkBaseGPUVideoEffect {
public:
    // Milliseconds from the start time during which every frame is taken.
    static constexpr int64_t kFollowMilliseconds = 80;

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void buildPipelines() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    // The held frame of the context, allocated like `output` when missing.
    IEkVideoFrame* ensureHeldFrame(CEkStaticFrameContext* context, IEkVideoFrame* output);
    // One pass of the shared copy program over the whole destination:
    // nearest between frames of one size, linear otherwise.
    void copyFrame(IEkVideoFrame* source, IEkVideoFrame* destination);

    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
};
