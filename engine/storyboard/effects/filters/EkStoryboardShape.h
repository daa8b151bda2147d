#pragma once

#include "engine/storyboard/effects/filters/EkStoryboardEngineFilter.h"

// The frame property the filter chain stores on every frame it filters: the
// storyboard scene's rectangle (left, top, right, bottom) in canvas space.
constexpr char EkFrameAttrSceneBounding[] = "scene-bounding";

// "shape" on the engine's "shape" effect: besides its parameters it hands
// the effect the scaling from scene to frame coordinates. Its settings keep
// the default gain.
class CEkStoryboardShape : public CEkStoryboardEngineFilter {
public:
    CEkStoryboardShape(const SEkStoryboardEffectDesc* effectType,
                       IEkVideoEffectResourceManager* resourceManager);

    // input may be null (the identity test): then no scene scaling is set.
    void bindShapeParams(CEkStoryboardEffectInstanceContext* context, IEkVideoFrame* input,
                         double time, IEkEffectSettings* settings);

protected:
    void bindCall(CEkStoryboardEffectInstanceContext* context,
                  const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame* input,
                  IEkEffectSettings* settings) override;
};

// The six values m11, m12, m13, m21, m22, m23 of the scaling from a scene
// rectangle onto frame bounds (both left, top, right, bottom, y up); the
// identity (1, 0, 0, 0, 1, 0) when the scene rectangle has no width or height.
void EkStoryboardSceneScaling(const SEkRect& scene, const SEkRect& frame, float values[6]);
