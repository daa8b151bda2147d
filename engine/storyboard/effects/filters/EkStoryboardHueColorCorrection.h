#pragma once

#include "engine/storyboard/effects/filters/EkHueColorCorrectionPasses.h"
#include "engine/storyboard/effects/filters/EkStoryboardBaseFilter.h"

// "hueColorCorrection": selects pixels by a soft-edged hue range and a
// soft-edged saturation range and, weighted by the selection, rotates their
// hue, scales their saturation, pushes them towards white or black and
// applies a per-channel gain and offset. It draws with programs of its own;
// no engine effect stands behind it.
class CEkStoryboardHueColorCorrection : public CEkStoryboardBaseFilter {
public:
    using CEkStoryboardBaseFilter::CEkStoryboardBaseFilter;
    ~CEkStoryboardHueColorCorrection() override;

    // The filter's values at `time` (milliseconds).
    static SEkHueColorCorrectionParams readParams(CEkStoryboardEffectInstanceContext* context,
                                                  double time);

    // False without a current render context.
    bool initRenderer(IEkVideoEffect* hostEffect) override;
    void releaseRenderer() override;
    void buildPipelines() override;
    bool isIdentity(CEkStoryboardEffectInstanceContext* context,
                    const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame* input) override;
    // Always true: a pass that cannot be drawn is skipped.
    bool render(CEkStoryboardEffectInstanceContext* context, IEkVideoFrame* input,
                const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame* output) override;

private:
    CEkHueColorCorrectionPasses m_passes;
};
