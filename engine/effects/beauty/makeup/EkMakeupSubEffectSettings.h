#pragma once

#include "engine/effects/beauty/makeup/EkCustomMakeup.h"
#include "engine/effects/beauty/makeup/EkMakeupEffectLayer.h"

struct IEkEffectSettings;
struct SEkMakeupFrameState;

// The settings of the sub-effect passes of the makeup effect. Without a
// frame state (preloading) only the values that need no face are set.

// A package layer's scene or description, for preloading.
void EkSetPackageLayerPreloadSettings(IEkEffectSettings* settings,
                                      const CEkMakeupEffectLayer& layer);
// "storyboard3d" drawing a package 3D layer.
void EkSetPackage3DSettings(IEkEffectSettings* settings, const SEkMakeupFrameState* state,
                            const CEkMakeupEffectLayer3D& layer);
// "storyboard" drawing a 2D layer.
void EkSet2DSettings(IEkEffectSettings* settings, const SEkMakeupFrameState& state,
                     const CEkMakeupEffectLayer2D& layer);
// "general warp" drawing a distortion layer.
void EkSetDistortionSettings(IEkEffectSettings* settings, const SEkMakeupFrameState* state,
                             const CEkMakeupEffectLayerDistortion& layer);
// "local highlight" drawing a highlight layer.
void EkSetHighlightSettings(IEkEffectSettings* settings, const SEkMakeupFrameState& state,
                            const CEkMakeupEffectLayerHighlight& layer);
// "storyboard3d" drawing a custom 3D layer from its part's own scene.
void EkSetCustomStoryboard3DSettings(IEkEffectSettings* settings, const SEkMakeupFrameState* state,
                                     const CEkCustomMakeupEffectLayer3D& layer);
// The custom layer's own scene: ":/ar/makeup/<part>.xml".
CEkString EkCustomMakeupScenePath(const CEkString& part);
