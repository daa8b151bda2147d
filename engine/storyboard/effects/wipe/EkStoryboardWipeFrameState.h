#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/storyboard/EkStoryboardDescription.h"

#include <cstdint>
#include <memory>

class CEkStoryboardWipeEffectContext;
struct IEkEffectSettings;
struct IEkVideoEffect;

// What one render of the wipe needs besides its inputs: the output's
// geometry, where the inputs go at the wipe's moment and the scene's
// extent in the output. Lives for one render.
struct SEkStoryboardWipeFrameState {
    SEkImagePosition outputRect;
    SEkRational pixelAspectRatio{1, 1};
    SEkRational proxyScale{1, 1};
    SEkRect bounds;
    // The wipe tracks at the wipe's moment; either may be absent, and then
    // its input is used as it is.
    std::unique_ptr<SEkStoryboardTrackInstance> source;
    std::unique_ptr<SEkStoryboardTrackInstance> destination;
    // The output's extent in scene units, and scene units to clip space.
    SEkRect sceneWindow;
    CEkMatrix4x4 projection;
    // The scene's moment, in milliseconds of the description.
    double time = 0.0;
    float rgbGain = 1.0f;
};

// The output bounds in scene units for a scene of w x h placed by the
// wipe's fit mode: 1 fits the scene inside, 2 stretches it over the bounds,
// any other mode covers the bounds with the scene.
SEkRect EkStoryboardWipeSceneWindow(const SEkRect& bounds, double sceneWidth, double sceneHeight,
                                    int32_t fitMode);

// Fills the state for the output: its geometry always, and with a
// description in the context (loaded here from parameter 100, else from
// the text of parameter 700) and valid times also the wipe tracks and the
// scene window. Unset current or start times are logged and leave the
// tracks absent.
void EkPrepareStoryboardWipeFrame(IEkVideoFrame* output, IEkEffectSettings* settings,
                                  CEkStoryboardWipeEffectContext* context,
                                  const std::shared_ptr<CEkStoryboardParseContext>& parseContext,
                                  SEkStoryboardWipeFrameState& state);

// Loads the description the wipe's settings name into the context.
void EkLoadStoryboardWipeDescription(IEkEffectSettings* settings,
                                     CEkStoryboardWipeEffectContext* context,
                                     const std::shared_ptr<CEkStoryboardParseContext>& parseContext);

// New settings of the inner "storyboard" effect for the wipe's mask (the
// file of parameter 100, else the text of 700 with the folder of 800) or
// overlay (the file of 200), with the wipe's fit mode, background switch,
// stretching, times and expression variables; null when the wipe names no
// such description or no settings can be made.
IEkEffectSettings* EkCreateStoryboardWipeInnerSettings(IEkVideoEffect* inner,
                                                       IEkEffectSettings* settings, bool overlay);
