// One frame of the storyboard made ready: where the scene lies in the
// output, which moment of the description is shown and what is visible then.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/image/EkVideoFrameRect.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard/effects/effect/EkStoryboard.h"
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"
#include "engine/storyboard/effects/effect/EkStoryboardFrameState.h"

namespace {

// Without a frame the four outputs keep the values they came with, which is how a missing input is
// handled.
void readGeometry(IEkVideoFrame* frame, SEkImagePosition& rect, SEkRational& pixelAspectRatio,
                  SEkRational& proxyScale, SEkRect& bounds)
{
    if (!frame)
        return;
    frame->GetImagePosition(&rect);
    frame->GetPixelAspectRatio(&pixelAspectRatio);
    frame->GetProxyScale(&proxyScale);
    bounds = EkVideoFrameRectToScaledBounds(rect, pixelAspectRatio, proxyScale);
}

} // namespace

// Returns false when there is no description or the time cannot be mapped, and the state is then
// only partly filled. The input may be null, but the output is used directly and must exist.
bool CEkStoryboard::prepareFrameState(IEkVideoFrame* input, IEkVideoFrame* output,
                                      IEkEffectSettings* settings,
                                      CEkStoryboardEffectContext* context, bool inPlace,
                                      SEkStoryboardFrameState& state)
{
    using Desc = CEkStoryboardDesc;
    state.renderContext = CXraContext::GetCurrentContext();
    state.inPlace = inPlace;
    readGeometry(input, state.inputRect, state.inputPixelAspectRatio, state.inputProxyScale,
                 state.inputBounds);
    readGeometry(output, state.outputRect, state.outputPixelAspectRatio, state.outputProxyScale,
                 state.outputBounds);
    state.outputPixelFormat = output->GetPixelFormat();
    state.target = EkGpuEffectVariant(output);
    state.opacity = float(settings->GetFloatVal(Desc::ParamTrackOpacity));
    const float gain = settings->GetSdrToHdrGain();
    // The gain counts only for target 1 and only above 1: there 2.5 stays 2.5 and 0.8 becomes 1,
    // while any other target gets 1.
    state.gain = state.target == 1 && gain > 1.0f ? gain : 1.0f;
    // Taken before anything else uses the context, so that the frame works from one fixed set of
    // named variables.
    context->refreshVariableSnapshot();
    loadDescription(context, settings);
    SEkStoryboardDescription* description = context->description();
    if (!description)
        return false;

    const double widthOverride = settings->GetFloatVal(Desc::ParamSceneWidth);
    const double heightOverride = settings->GetFloatVal(Desc::ParamSceneHeight);
    // Both sizes must be set for either to count. A width of 1920 with a height of 0 falls back to
    // the description for both, so the two sources are never mixed.
    const bool overridden = widthOverride != 0.0 && heightOverride != 0.0;
    state.sceneWidth = overridden ? widthOverride : description->sceneWidth;
    state.sceneHeight = overridden ? heightOverride : description->sceneHeight;
    state.sceneViewport =
        EkStoryboardSceneViewport(state.outputBounds, state.sceneWidth, state.sceneHeight,
                                  int32_t(settings->GetMenuVal(Desc::ParamFillMode)));
    // Top minus bottom, as the viewport's y axis points up. An output 1080 pixels high showing 540
    // scene units gives a scale of 2, and a viewport without height gives 1.
    const float viewportHeight = state.sceneViewport.top - state.sceneViewport.bottom;
    state.sceneScale = viewportHeight > 0.0f ? float(state.outputRect.height) / viewportHeight : 1.0f;

    state.captionMode = settings->GetBooleanVal(Desc::ParamIsCaption);
    state.stickerMode = settings->GetBooleanVal(Desc::ParamIsAnimatedSticker);
    if (state.stickerMode)
        state.stickerTransform = EkStoryboardStickerTransform(settings, *description);

    // INT64_MIN marks a time that is not set.
    int64_t current = INT64_MIN, start = INT64_MIN, end = INT64_MIN;
    settings->GetTimes(&current, &start, &end);
    SEkStoryboardTimeMapping mapping;
    if (!EkMapStoryboardTime(current, start, end, description->duration,
                             settings->GetBooleanVal(Desc::ParamStretchTime), &mapping)) {
        ekCritical("Current time or start time is invalid!");
        return false;
    }
    state.time = mapping.sceneTime;
    // The poster time replaces only the scene time, while the time scale from the mapping is still
    // passed on below. A caption's poster time wins over a sticker's.
    if (state.captionMode && settings->GetBooleanVal(Desc::ParamCaptionPosterTime))
        state.time = description->posterTime;
    else if (state.stickerMode && settings->GetBooleanVal(Desc::ParamStickerPosterTime))
        state.time = description->stickerPosterTimeHint;
    if (state.captionMode) {
        // A start of 1000 and an end of 6000 give 5.0. An end that is unset or not after the start
        // gives 0.
        state.captionWindow.effectDuration =
            end != INT64_MIN && end > start ? double(end - start) * 0.001 : 0.0;
        state.captionWindow.inDuration = settings->GetIntVal(Desc::ParamCaptionInDuration);
        state.captionWindow.outDuration = settings->GetIntVal(Desc::ParamCaptionOutDuration);
    }
    // Fills the items from the time chosen above, so it has to follow the poster time. The caption
    // window is passed only in caption mode.
    description->instantiate(state.time, state.captionMode ? &state.captionWindow : nullptr,
                             state.opacity, mapping.timeScale, context->expressionVariables(),
                             state.items);

    CEkTransform caption;
    // Moves the tracks after they are instantiated, since it works on the finished items. The
    // sticker transform, by contrast, is only stored in the state.
    if (state.captionMode && EkStoryboardCaptionTransform(settings, &caption))
        EkApplyTransformToTracks(state.items, caption);
    // Input pixels per scene unit: an input height of 2160 over a scene height of 1080 gives 2.
    state.inputScale =
        state.sceneHeight > 0.0 ? float(state.inputRect.height / state.sceneHeight) : 1.0f;
    state.resourceFolder = getResourceFolder(context, settings);
    // With nothing visible the projection is left as it was, yet the frame still counts as
    // prepared and the result is true.
    if (!state.items.empty()) {
        CEkMatrix4x4 ortho;
        ortho.ortho(state.sceneViewport.left, state.sceneViewport.right,
                    state.sceneViewport.bottom, state.sceneViewport.top, -1.0f, 1.0f);
        // The clip space correction comes from the render context, so without a current one the
        // plain orthographic matrix is used.
        state.projection = state.renderContext
                               ? state.renderContext->GetClipSpaceCorrectionMatrix() * ortho
                               : ortho;
    }
    return true;
}
