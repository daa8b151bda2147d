#include "engine/storyboard/effects/wipe/EkStoryboardWipeFrameState.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkVideoFrameRect.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard/effects/EkStoryboardWipeDesc.h"
#include "engine/storyboard/effects/effect/EkStoryboardFrameState.h"
#include "engine/storyboard/effects/wipe/EkStoryboardWipeEffectContext.h"

#include <climits>

namespace {

using Wipe = CEkStoryboardWipeDesc;
using Inner = CEkStoryboardDesc;

} // namespace

SEkRect EkStoryboardWipeSceneWindow(const SEkRect& bounds, double sceneWidth, double sceneHeight,
                                    int32_t fitMode)
{
    if (fitMode != 2)
        return EkStoryboardSceneViewport(bounds, sceneWidth, sceneHeight, fitMode == 1 ? 1 : 0);
    // Stretched, the bounds are the scene whatever their aspect.
    const float w = float(sceneWidth), h = float(sceneHeight);
    return SEkRect{-w / 2.0f, h / 2.0f, w / 2.0f, -h / 2.0f};
}

void EkLoadStoryboardWipeDescription(IEkEffectSettings* settings,
                                     CEkStoryboardWipeEffectContext* context,
                                     const std::shared_ptr<CEkStoryboardParseContext>& parseContext)
{
    const CEkString path = settings->GetStringVal(Wipe::ParamMaskDescriptionFile);
    if (!path.isEmpty())
        context->loadDescriptionFile(parseContext, path);
    else
        context->loadDescriptionText(parseContext,
                                     settings->GetStringVal(Wipe::ParamMaskDescriptionString));
}

void EkPrepareStoryboardWipeFrame(IEkVideoFrame* output, IEkEffectSettings* settings,
                                  CEkStoryboardWipeEffectContext* context,
                                  const std::shared_ptr<CEkStoryboardParseContext>& parseContext,
                                  SEkStoryboardWipeFrameState& state)
{
    output->GetImagePosition(&state.outputRect);
    output->GetPixelAspectRatio(&state.pixelAspectRatio);
    output->GetProxyScale(&state.proxyScale);
    state.bounds =
        EkVideoFrameRectToScaledBounds(state.outputRect, state.pixelAspectRatio, state.proxyScale);
    EkLoadStoryboardWipeDescription(settings, context, parseContext);
    const SEkStoryboardDescription* description = context->description();
    if (!description)
        return;

    int64_t current = INT64_MIN, start = INT64_MIN, end = INT64_MIN;
    settings->GetTimes(&current, &start, &end);
    // A transition without a positive length plays the description at its
    // own pace rather than dividing by that length.
    SEkStoryboardTimeMapping mapping;
    if (!EkMapStoryboardTime(current, start, end, description->duration,
                             settings->GetBooleanVal(Wipe::ParamStretchTime), &mapping)) {
        ekCritical("Current time or start time is invalid!");
        return;
    }
    const float gain = settings->GetSdrToHdrGain();
    if (output->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F && gain > 1.0f)
        state.rgbGain = gain;
    state.time = mapping.sceneTime;
    state.source.reset(description->instantiateWipeSource(state.time, context->expressionVars()));
    state.destination.reset(
        description->instantiateWipeDestination(state.time, context->expressionVars()));
    state.sceneWindow =
        EkStoryboardWipeSceneWindow(state.bounds, description->sceneWidth, description->sceneHeight,
                                    int32_t(settings->GetMenuVal(Wipe::ParamFillMode)));
    state.projection.ortho(state.sceneWindow.left, state.sceneWindow.right,
                           state.sceneWindow.bottom, state.sceneWindow.top, -1.0f, 1.0f);
}

IEkEffectSettings* EkCreateStoryboardWipeInnerSettings(IEkVideoEffect* inner,
                                                       IEkEffectSettings* settings, bool overlay)
{
    const CEkString file = settings->GetStringVal(overlay ? Wipe::ParamOverlayDescriptionFile
                                                          : Wipe::ParamMaskDescriptionFile);
    const CEkString text =
        overlay ? CEkString() : settings->GetStringVal(Wipe::ParamMaskDescriptionString);
    const CEkString folder =
        overlay ? CEkString() : settings->GetStringVal(Wipe::ParamMaskResourceDir);
    if (file.isEmpty() && (text.isEmpty() || folder.isEmpty()))
        return nullptr;
    IEkEffectSettings* made = nullptr;
    if (!inner || EkFailed(inner->CreateSettings(&made)) || !made)
        return nullptr;
    if (!file.isEmpty())
        made->SetStringVal(Inner::ParamDescriptionFile, file);
    else {
        made->SetStringVal(Inner::ParamResourceDir, folder);
        made->SetStringVal(Inner::ParamDescriptionString, text);
    }
    made->SetBooleanVal(Inner::ParamNoBackground, settings->GetBooleanVal(Wipe::ParamNoBackground));
    made->SetMenuVal(Inner::ParamFillMode, settings->GetMenuVal(Wipe::ParamFillMode));
    if (settings->GetBooleanVal(Wipe::ParamStretchTime))
        made->SetBooleanVal(Inner::ParamStretchTime, true);
    int64_t current = INT64_MIN, start = INT64_MIN, end = INT64_MIN;
    settings->GetTimes(&current, &start, &end);
    made->SetTimes(current, start, end);
    made->SetExpressionVarContext(settings->GetExpressionVarContext());
    return made;
}
