#pragma once

#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSampler.h"
#include "engine/storyboard/effects/filters/EkStoryboardBaseFilter.h"

// "wrapping": moves, scales and turns the picture inside its own frame and
// fills what it uncovers by clamping, repeating or mirroring the picture. It
// drives no engine effect: it draws the input with the shared identity
// program through texture coordinates transformed on the CPU.
class CEkStoryboardWrapping : public CEkStoryboardBaseFilter {
public:
    using CEkStoryboardBaseFilter::CEkStoryboardBaseFilter;
    ~CEkStoryboardWrapping() override;

    // Needs a current render context; false without one.
    bool initRenderer(IEkVideoEffect* hostEffect) override;
    void releaseRenderer() override;
    void buildPipelines() override;
    // True at unit scale, no rotation and no translation.
    bool isIdentity(CEkStoryboardEffectInstanceContext* context,
                    const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame* input) override;
    bool render(CEkStoryboardEffectInstanceContext* context, IEkVideoFrame* input,
                const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame* output) override;

private:
    CXraSampler* samplerFor(const CEkString& wrapMode) const;

    CXraRef<CXraBuffer> vertexBuffer;
    CXraRef<CXraSampler> clampSampler;
    // Null where the device lacks full non-power-of-two texture support.
    CXraRef<CXraSampler> repeatSampler;
    CXraRef<CXraSampler> mirroredRepeatSampler;
};
