// The positioner's animation slots: two clip animations before the
// positioning (1 and 3), two post animations after it (2 and 4) and the
// image background (5), each a storyboard rendered in the slot's window.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/geometry/EkGpuPositioner.h"
#include "engine/effects/geometry/EkGpuPositionerContext.h"
#include "engine/effects/geometry/EkGpuPositionerFrames.h"
#include "engine/effects/geometry/EkStoryboardParamIds.h"
#include "engine/render/image/EkVideoFrameRect.h"

namespace {

using Param = CEkGpuPositionerDesc::Param;

// Value of EkStoryboardBackgroundKind that goes together with EkStoryboardBackgroundColor in
// renderSlot.
constexpr uint32_t kColorBackground = 1;
// Its row in kSlots has no description parameters, so isSlotActive turns this slot down and
// renderSlot handles it in a branch of its own.
constexpr int32_t kImageSlot = 5;

// One row of parameter ids per slot, so that the functions below serve the slots with the same
// lookups. Slots 1 and 2 name the same in and out parameters, and so do 3 and 4: the animation
// before the positioning and its partner after it run in one window.
struct SSlotParams {
    int32_t file;
    int32_t text;
    int32_t threeD;
    int32_t in;
    int32_t out;
};

// Slots 1 to 5; the image background shares the window of slots 1 and 2.
const SSlotParams kSlots[] = {
    {Param::ParamDescriptionFile, Param::ParamDescriptionString, Param::ParamIsStoryboard3D,
     Param::ParamPackageEffectIn, Param::ParamPackageEffectOut},
    {Param::ParamPostDescriptionFile, Param::ParamPostDescriptionString,
     Param::ParamIsPostStoryboard3D, Param::ParamPackageEffectIn, Param::ParamPackageEffectOut},
    {Param::ParamPackage2DescriptionFile, Param::ParamPackage2DescriptionString,
     Param::ParamPackage2IsStoryboard3D, Param::ParamPackage2EffectIn,
     Param::ParamPackage2EffectOut},
    {Param::ParamPostPackage2DescriptionFile, Param::ParamPostPackage2DescriptionString,
     Param::ParamPackage2IsPostStoryboard3D, Param::ParamPackage2EffectIn,
     Param::ParamPackage2EffectOut},
    {0, 0, 0, Param::ParamPackageEffectIn, Param::ParamPackageEffectOut},
};

// Builds the slot's window from the effect's start and end and the slot's in and out values, and
// hands the current time back through time. The slot must be 1 to 5, because slot - 1 indexes
// kSlots directly.
SEkSlotWindow windowOf(IEkEffectSettings* settings, int32_t slot, int64_t* time)
{
    int64_t start = 0, end = 0;
    settings->GetTimes(time, &start, &end);
    const SSlotParams& params = kSlots[slot - 1];
    return EkPositionerSlotWindow(start, end, settings->GetFloatVal(params.in),
                                  settings->GetFloatVal(params.out));
}

// The name serves twice: to find the dependent effect and as part of the key of the slot's
// context, so rendering and preloading must both take it from here.
const char* storyboardName(bool threeD)
{
    return threeD ? "storyboard3d" : "storyboard";
}

} // namespace

// A slot is active when the current time lies in its window and it has a file or a text. The three
// outputs are optional and stay untouched outside the window; inside it they are filled even if
// the result is false because both strings are empty.
bool CEkGpuPositioner::isSlotActive(IEkEffectSettings* settings, int32_t slot, CEkString* file,
                                    CEkString* text, bool* threeD)
{
    if (slot < 1 || slot > 4)
        return false;
    int64_t time = 0;
    // windowOf writes time before contains reads it, an order C++17 guarantees because the object
    // expression of a call is evaluated before its arguments.
    if (!windowOf(settings, slot, &time).contains(time))
        return false;
    const SSlotParams& params = kSlots[slot - 1];
    const CEkString slotFile = settings->GetStringVal(params.file);
    const CEkString slotText = settings->GetStringVal(params.text);
    if (file)
        *file = slotFile;
    if (text)
        *text = slotText;
    if (threeD)
        *threeD = settings->GetBooleanVal(params.threeD);
    return !slotFile.isEmpty() || !slotText.isEmpty();
}

// Renders one slot into a new frame with drawColor off. On success result is either that frame or
// the input itself, so callers must go on with result and not assume a new frame; on failure it is
// not written.
EkResult CEkGpuPositioner::renderAnimation(IEkVideoFrame* frame, IEkVideoFrame* output,
                                           IEkEffectSettings* settings,
                                           CEkGpuPositionerContext* context, int32_t slot,
                                           CFrames& frames, IEkVideoFrame** result)
{
    IEkVideoFrame* animated = nullptr;
    // The new frame is modelled on the output but takes the pixel format of the incoming frame.
    EkResult status = allocateFrame(output, frame->GetPixelFormat(), &animated);
    if (EkFailed(status)) {
        ekCritical("alloc video frame error!");
        return status;
    }
    // Handed to frames before rendering, so the returns below need no release of their own,
    // including the one that passes the input on.
    frames.keep(animated);
    status = renderSlot(frame, animated, settings, context, false, slot);
    if (status == EkErrOutOfRange) {
        *result = frame; // outside its window the clip passes unchanged
        return EkOk;
    }
    if (EkFailed(status)) {
        ekCritical("Render storyborad failed!");
        return status;
    }
    *result = animated;
    return EkOk;
}

// Draws input into target through a storyboard effect set up for the slot. An inactive slot gives
// EkErrOutOfRange, which renderAnimation treats as "leave the frame as it is" and not as a
// failure.
EkResult CEkGpuPositioner::renderSlot(IEkVideoFrame* input, IEkVideoFrame* target,
                                      IEkEffectSettings* settings, CEkGpuPositionerContext* context,
                                      bool drawColor, int32_t slot)
{
    CEkString folder = settings->GetStringVal(Param::ParamResourceDir);
    int64_t time = 0;
    const SEkSlotWindow window = windowOf(settings, slot, &time);
    CEkString file, text;
    bool threeD = false;
    if (slot == kImageSlot) {
        const CEkString path = settings->GetStringVal(Param::ParamBackgroundImage);
        if (path.isEmpty()) {
            ekCritical("RenderStoryBoard input image path is empty!");
            return EkErrUnexpected;
        }
        // The image is a still scene: it is shown at the window's start.
        time = window.start;
        // The y axis points up, so the height is top minus bottom. The description is built for
        // the target's own size.
        const SEkRect bounds = EkVideoFrameScaledBounds(target);
        // The image slot leaves file empty and threeD false, so it is drawn by the 2D storyboard
        // from this generated text. The folder goes in by address, so the call can replace the
        // resource directory handed on below.
        text = context->backgroundImageDescription(
            path, int32_t(bounds.right - bounds.left), int32_t(bounds.top - bounds.bottom),
            float(settings->GetFloatVal(Param::ParamBackgroundImagePan)), &folder);
        // Keeps the storyboard without a background; otherwise the drawColor block below would
        // switch the colour on.
        drawColor = false;
    }
    else if (!isSlotActive(settings, slot, &file, &text, &threeD)) {
        return EkErrOutOfRange;
    }
    SEkColor color;
    settings->GetColorVal(Param::ParamBackgroundColor, &color);
    // isSlotActive has already tested slots 1 to 4 against the same window, so this test decides
    // for the image slot: if the window does not contain its own start, the input is resized into
    // the target without a storyboard.
    if (!window.contains(time)) {
        SEkColor gained = color;
        if (EkIsHalfFloatFrame(target)) {
            const float gain = settings->GetSdrToHdrGain();
            gained.red *= gain;
            gained.green *= gain;
            gained.blue *= gain;
        }
        return resize(input, target, int32_t(settings->GetMenuVal(Param::ParamFillMode)),
                      float(settings->GetFloatVal(Param::ParamPanValue)),
                      float(settings->GetFloatVal(Param::ParamScanValue)),
                      drawColor ? &gained : nullptr);
    }
    SEkCountedHolder<IEkVideoEffect> storyboard;
    storyboard.object = dependent(storyboardName(threeD));
    if (!storyboard.object)
        return EkErrUnexpected;
    SEkCountedHolder<IEkEffectSettings> values;
    values.object = buildStoryboardSettings(storyboard.object, file, text, folder, threeD);
    if (!values.object)
        return EkErrUnexpected;
    // The storyboard gets the slot's window as its start and end, not the effect's, so its
    // animation spans the window.
    values.object->SetTimes(time, window.start, window.end);
    // The storyboard has settings of its own and would not see the gain set on the positioner's.
    values.object->SetSdrToHdrGain(settings->GetSdrToHdrGain());
    // Overrides the background that buildStoryboardSettings has set, so this must come after that
    // call. In 2D the no-background flag has to be cleared as well as the kind and the colour set.
    if (drawColor) {
        if (threeD) {
            values.object->SetColorVal(EkStoryboard3DBackgroundColor, color);
        }
        else {
            values.object->SetBooleanVal(EkStoryboardNoBackground, false);
            values.object->SetMenuVal(EkStoryboardBackgroundKind, kColorBackground);
            values.object->SetColorVal(EkStoryboardBackgroundColor, color);
        }
    }
    // The key holds the slot as well as the effect name, so two slots that use the same storyboard
    // effect ask for separate contexts.
    IEkEffectContext* slotContext =
        context->ensureSlotContext(CEkByteArray(storyboardName(threeD)), slot);
    if (!slotContext)
        return EkErrUnexpected;
    return storyboard.object->Render(&input, 1, target, values.object, slotContext, 0);
}

// Creates the settings for one storyboard, without a background, or returns null if there is no
// description or the settings can't be created. Callers own the result and still have to set its
// times.
IEkEffectSettings* CEkGpuPositioner::buildStoryboardSettings(IEkVideoEffect* storyboard,
                                                             const CEkString& file,
                                                             const CEkString& text,
                                                             const CEkString& resourceFolder,
                                                             bool threeD)
{
    if (file.isEmpty() && text.isEmpty())
        return nullptr;
    IEkEffectSettings* settings = nullptr;
    if (EkFailed(storyboard->CreateSettings(&settings)) || !settings)
        return nullptr;
    settings->SetStringVal(threeD ? EkStoryboard3DResourceDir : EkStoryboardResourceDir,
                           resourceFolder);
    // A 3D storyboard is described by a file only. With text alone the error is logged and the
    // settings are returned with no description set.
    if (threeD) {
        if (!file.isEmpty())
            settings->SetStringVal(EkStoryboardFile, file);
        else
            ekCritical("Stroyboard 3D effect can not support 'description string'!");
        settings->SetBooleanVal(EkStoryboard3DDrawBackgroundImage, false);
        settings->SetColorVal(EkStoryboard3DBackgroundColor, SEkColor());
        return settings;
    }
    // The file wins when both are given; the text is then ignored.
    if (!file.isEmpty())
        settings->SetStringVal(EkStoryboardFile, file);
    else
        settings->SetStringVal(EkStoryboardText, text);
    // renderSlot clears this flag when it is asked to draw the colour.
    settings->SetBooleanVal(EkStoryboardNoBackground, true);
    return settings;
}

// Calls preloadSlot for the four storyboard slots and does nothing if the context is of another
// type or the settings are null. The image slot is left out, as its description is generated only
// in renderSlot.
void CEkGpuPositioner::preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                                        const SEkEffectOutputSpec* outputSpec, bool option)
{
    auto* positionerContext = dynamic_cast<CEkGpuPositionerContext*>(context);
    if (!positionerContext || !settings)
        return;
    // The slots active at the preload time are the ones about to render.
    for (const int32_t slot : {1, 2, 3, 4})
        preloadSlot(positionerContext, settings, slot, outputSpec, option);
}

// Follows the steps of renderSlot up to the final call: same effect name, description, window and
// context key. Keep the two in step, or the preloading prepares something other than what is
// rendered. Failures end it silently, since there is no status to return.
void CEkGpuPositioner::preloadSlot(CEkGpuPositionerContext* context, IEkEffectSettings* settings,
                                   int32_t slot, const SEkEffectOutputSpec* outputSpec, bool option)
{
    CEkString file, text;
    bool threeD = false;
    if (!isSlotActive(settings, slot, &file, &text, &threeD))
        return;
    SEkCountedHolder<IEkVideoEffect> storyboard;
    storyboard.object = dependent(storyboardName(threeD));
    if (!storyboard.object)
        return;
    SEkCountedHolder<IEkEffectSettings> values;
    values.object = buildStoryboardSettings(
        storyboard.object, file, text, settings->GetStringVal(Param::ParamResourceDir), threeD);
    // The same name and slot as in renderSlot, so that the later render asks for the context that
    // was preloaded here.
    IEkEffectContext* slotContext =
        context->ensureSlotContext(CEkByteArray(storyboardName(threeD)), slot);
    if (!values.object || !slotContext)
        return;
    int64_t time = 0;
    const SEkSlotWindow window = windowOf(settings, slot, &time);
    values.object->SetTimes(time, window.start, window.end);
    storyboard.object->PreloadResources(slotContext, values.object, outputSpec, option);
}
