#include "engine/effects/framework/plugins/EkPluginVideoEffect.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkCloneGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/plugins/EkPluginVideoEffectContext.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"
#include "engine/effects/framework/plugins/XfxpVideoFrame.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/opengl/EkExternalGpuRendering.h"
#include "engine/render/opengl/XraOglTexture.h"

#include <climits>

namespace {

// The effect time and length in milliseconds since the effect's start.
struct SPluginTimes {
    double time = 0;
    double duration = 0;
    bool hasEnd = false;
};

SPluginTimes pluginTimes(IEkEffectSettings* settings)
{
    SPluginTimes times;
    int64_t time = 0, start = 0, end = INT64_MIN;
    if (settings && settings->GetTimes(&time, &start, &end) >= 0) {
        times.time = double(time - start) * 0.001;
        times.hasEnd = end != INT64_MIN;
        if (times.hasEnd)
            times.duration = double(end - start) * 0.001;
    }
    return times;
}

// Runs IsIdentity or Render with the time argument; the duration reads as
// the effect's length only during the action.
int issueTimedAction(CXfxpVideoEffectInstance* instance, int action, IEkEffectSettings* settings,
                     CXfxpPropertySet* outArgs)
{
    const SPluginTimes times = pluginTimes(settings);
    CXfxpPropertySet inArgs;
    inArgs.defineValue(XfxpArgTime, XfxpTypeDouble, true, 1, {CEkVariant(times.time)});
    instance->setCurrentTime(times.time);
    if (times.hasEnd)
        instance->setDuration(times.duration);
    const int result = instance->issueAction(action, &inArgs, outArgs);
    instance->setDuration(0);
    return result;
}

std::vector<const char*> inputPinNames(int kind)
{
    return kind == XfxpKindTransition
               ? std::vector<const char*>{kXfxpSourceFromPin, kXfxpSourceToPin}
               : std::vector<const char*>{kXfxpSourcePin};
}

} // namespace

EkResult CEkPluginVideoEffectDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkPluginVideoEffectContext(this);
    return EkOk;
}

bool CEkPluginVideoEffect::ensureInitialised(CXfxpVideoEffectInstance* instance)
{
    if (instance->isInitialised())
        return true;
    if (instance->issueAction(XfxpActionInitInstance) != 0) {
        ekCritical("Failed to issue InitInstance action to effect instance!");
        return false;
    }
    instance->setInitialised(true);
    return true;
}

bool CEkPluginVideoEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                      IEkEffectContext* context, int32_t, uint32_t* inputIndex)
{
    CXfxpVideoEffectInstance* instance = EkPluginEffectInstanceOf(context);
    if (!instance)
        return false;
    CXfxpPropertySet outArgs;
    outArgs.defineValue(XfxpArgIdentityPin, XfxpTypeString, false, 1, {CEkVariant(CEkByteArray())});
    const int result = issueTimedAction(instance, XfxpActionIsIdentity, settings, &outArgs);
    CEkVariant pin;
    int index = -1;
    if (result == 0 && outArgs.getValue(XfxpArgIdentityPin, 0, XfxpTypeString, &pin) == 0) {
        const CEkByteArray name = pin.toByteArray();
        const std::vector<const char*> inputs = inputPinNames(instance->descriptor()->kind());
        for (size_t i = 0; i < inputs.size(); ++i)
            if (!name.isEmpty() && name == CEkByteArray(inputs[i]))
                index = int(i);
    }
    instance->release();
    if (index < 0)
        return false;
    if (inputIndex)
        *inputIndex = uint32_t(index);
    return true;
}

void CEkPluginVideoEffect::preloadResources(IEkEffectContext* context, IEkEffectSettings*,
                                            const SEkEffectOutputSpec*, bool)
{
    CXfxpVideoEffectInstance* instance = EkPluginEffectInstanceOf(context);
    if (!instance)
        return;
    if (!instance->isInitialised() && instance->renderContext() == XfxpRenderContextOpenGL) {
        bool entered = false;
        CEkExternalRenderingHelper* phase =
            EkBeginExternalGpuRendering(nullptr, 0, nullptr, 0, &entered);
        if (entered) {
            ensureInitialised(instance);
            EkEndExternalGpuRendering(phase);
        }
    }
    instance->release();
}

bool CEkPluginVideoEffect::setPinFrame(CXfxpVideoEffectInstance* instance, const char* pin,
                                       IEkVideoFrame* frame)
{
    CXfxpVideoEffectPinInstance* target = instance->findPin(pin);
    if (!target)
        return false;
    auto* pinFrame = new CXfxpVideoFrame(target, frame, instance->renderContext());
    target->setVideoFrame(pinFrame);
    pinFrame->release();
    return true;
}

bool CEkPluginVideoEffect::issueRender(CXfxpVideoEffectInstance* instance,
                                       IEkEffectSettings* settings)
{
    if (!ensureInitialised(instance))
        return false;
    if (issueTimedAction(instance, XfxpActionRender, settings, nullptr) != 0) {
        ekCritical("Failed to issue Render action!");
        return false;
    }
    return true;
}

std::vector<IEkVideoFrame*> CEkPluginVideoEffect::orientedInputs(IEkVideoFrame** inputs,
                                                                 uint32_t count, int orientation)
{
    std::vector<IEkVideoFrame*> kept;
    for (uint32_t i = 0; i < count; ++i) {
        IEkVideoFrame* input = inputs[i];
        auto* texture = dynamic_cast<CXraOglTexture*>(input->GetTexture());
        const int wanted = orientation == 1 ? XraOrientationBottomUp : XraOrientationTopDown;
        IEkVideoFrame* copy = nullptr;
        // A copy draws a top-down source the right way up; only a bottom-up
        // one needs its rows swapped to become top down.
        if (orientation != 0 && texture && texture->GetOrientation() != wanted &&
            EkCloneGpuVideoFrame(input, resourceManager(), 0, wanted == XraOrientationTopDown,
                                 &copy) >= 0 &&
            copy) {
            if (auto* copied = dynamic_cast<CXraOglTexture*>(copy->GetTexture()))
                copied->SetOrientation(wanted);
            kept.push_back(copy);
            continue;
        }
        input->AddRef();
        kept.push_back(input);
    }
    return kept;
}

EkResult CEkPluginVideoEffect::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                            IEkVideoFrame* output, IEkEffectSettings* settings,
                                            IEkEffectContext* context, int32_t)
{
    CXfxpVideoEffectInstance* instance = EkPluginEffectInstanceOf(context);
    if (!instance)
        return EkErrUnexpected;
    const int kind = instance->descriptor()->kind();
    if ((kind != XfxpKindFilter && kind != XfxpKindTransition) ||
        instance->renderContext() != XfxpRenderContextOpenGL) {
        instance->release();
        return EkErrUnexpected;
    }
    CEkVariant orientation;
    instance->descriptor()->propertySet()->getValue(XfxpPropInputOrientation, 0, XfxpTypeInt,
                                                    &orientation);
    const std::vector<const char*> inputPins = inputPinNames(kind);
    const uint32_t used = std::min<uint32_t>(count, uint32_t(inputPins.size()));
    std::vector<IEkVideoFrame*> kept = orientedInputs(inputs, used, orientation.toInt());

    bool entered = false;
    CEkExternalRenderingHelper* phase =
        EkBeginExternalGpuRendering(kept.data(), int(kept.size()), &output, 1, &entered);
    bool rendered = false;
    if (entered) {
        const std::vector<IEkVideoFrame*>& exposed = EkGetExternalInputFrames(phase);
        bool placed = exposed.size() == inputPins.size();
        for (size_t i = 0; placed && i < inputPins.size(); ++i)
            placed = setPinFrame(instance, inputPins[i], exposed[i]);
        placed =
            placed && setPinFrame(instance, kXfxpOutputPin, EkGetExternalOutputFrames(phase)[0]);
        if (placed) {
            rendered = issueRender(instance, settings);
            CXfxpVideoEffectPinInstance* outputPin = instance->findPin(kXfxpOutputPin);
            CEkVariant upsideDown(0);
            outputPin->videoFrame()->propertySet()->getValue(XfxpPropFrameUpsideDown, 0,
                                                             XfxpTypeInt, &upsideDown);
            CXraContext* current = CXraContext::GetCurrentContext();
            auto* texture = dynamic_cast<CXraOglTexture*>(output->GetTexture());
            if (rendered && texture && current && current->GetDeviceType() == XraDeviceOpenGL)
                texture->SetOrientation(upsideDown.toInt() == 0 ? XraOrientationBottomUp
                                                                : XraOrientationTopDown);
            instance->checkPinFrameLeaks();
            for (const char* pin : inputPins)
                instance->findPin(pin)->setVideoFrame(nullptr);
            outputPin->setVideoFrame(nullptr);
        }
        EkEndExternalGpuRendering(phase);
    }
    for (IEkVideoFrame* frame : kept)
        frame->Release();
    instance->release();
    return rendered ? EkOk : EkErrUnexpected;
}

SEkBuiltinVideoEffectRows EkBuiltinPluginEffectRows()
{
    static const SEkBuiltinVideoEffectEntry rows[] = {
        EkBuiltinVideoEffectRow<CEkPluginVideoEffect, CEkPluginVideoEffectDesc>("plugin video fx"),
    };
    return EkBuiltinEffectRowsOf(rows);
}
