#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/core/text/EkString.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/storyboard/EkStoryboardDescription.h"

#include <cstdint>

class CXraContext;
struct IEkEffectSettings;

// What one render of the storyboard needs besides its inputs: the frames'
// geometry, the scene's place in the output, the scene time and the tracks
// and groups evaluated at it, in drawing order. Lives for one render.
struct SEkStoryboardFrameState {
    SEkImagePosition inputRect;
    SEkImagePosition outputRect;
    SEkRect inputBounds;
    SEkRect outputBounds;
    SEkRational inputPixelAspectRatio{1, 1};
    SEkRational outputPixelAspectRatio{1, 1};
    SEkRational inputProxyScale{1, 1};
    SEkRational outputProxyScale{1, 1};
    int32_t outputPixelFormat = 0;
    // 1 for a half-float output, else 0: the pipelines' target.
    int32_t target = 0;
    CEkString resourceFolder;
    // Milliseconds of the description's time line.
    double time = 0.0;
    SEkStoryboardCaptionWindow captionWindow;
    bool captionMode = false;
    bool stickerMode = false;
    // Input 0 already is the output, which keeps its content.
    bool inPlace = false;
    SEkStoryboardInstanceList items;
    // Scene coordinates to clip space.
    CEkMatrix4x4 projection;
    // The output's extent in scene units.
    SEkRect sceneViewport;
    double sceneWidth = 0.0;
    double sceneHeight = 0.0;
    float opacity = 1.0f;
    // Output pixels per scene unit.
    float sceneScale = 1.0f;
    float inputScale = 1.0f;
    float gain = 1.0f;
    CEkTransform stickerTransform;
    CXraContext* renderContext = nullptr;
};

// The output bounds in scene units for a scene of w x h placed by fit mode:
// 1 fits the scene inside, 2 takes one scene unit per canvas unit, any other
// mode covers the output with the scene.
SEkRect EkStoryboardSceneViewport(const SEkRect& outputBounds, double sceneWidth,
                                  double sceneHeight, int32_t fitMode);

// The scene's time at an effect time, and the factor by which stretched
// tracks run. Times are microseconds; an unset time is INT64_MIN.
struct SEkStoryboardTimeMapping {
    double sceneTime = 0.0;
    double timeScale = 1.0;
};
// False when the current or start time is unset. A clip without a positive
// length (end unset or end <= start) neither stretches nor scales time.
bool EkMapStoryboardTime(int64_t current, int64_t start, int64_t end, double duration,
                         bool stretchToClip, SEkStoryboardTimeMapping* mapping);

// The sticker placement of parameters 1200 to 1900 around the sticker's
// centre: translation, then rotation, then (mirroring) scale.
CEkTransform EkStoryboardStickerTransform(IEkEffectSettings* settings,
                                          const SEkStoryboardDescription& description);
// The caption placement of parameters 710 to 900 (M x T); false, and the
// identity, when it would not move anything.
bool EkStoryboardCaptionTransform(IEkEffectSettings* settings, CEkTransform* transform);
// Multiplies every track's transform, inside groups too, on the right.
void EkApplyTransformToTracks(SEkStoryboardInstanceList& items, const CEkTransform& transform);

// The progress edges of an alpha pattern: low = progress x (1 + s) - s and
// high = low + s with s the softness, at least 0.001.
void EkComputeProgressEdge(float progress, float softness, float* low, float* high);

// Gives an empty rectangle its missing side from the aspect (width /
// height): a rectangle without width gets its width about its centre,
// any other its height.
void EkCompleteStoryboardRect(SEkRect& rect, float aspect);
