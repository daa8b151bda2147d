/*
 * Defines what the "storyboard" effect offers its host: creators for descriptor and effect, a
 * context per use, the engine effects it depends on, and its parameters with defaults and ranges.
 * The creators pass the concrete classes to the shared built-in templates. defineParameters
 * registers the general, caption, sticker and extra-source settings in turn, and calls
 * definePanoramicParams for the two panoramic blocks, which share one layout.
 */
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/storyboard/effects/EkStoryboardFilterNames.h"
#include "engine/storyboard/effects/effect/EkStoryboard.h"
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"

namespace {

// These limits are shared by the caption, sticker and panoramic ranges below, so changing one
// moves all the parameters that use it.
constexpr double kMaxPosition = 100000.0;
constexpr double kMaxScale = 1000.0;
// In degrees: 3600000 / 360 allows 10000 full turns either way, so an animated angle can keep
// growing without being wrapped.
constexpr double kMaxRotation = 3600000.0;
constexpr double kMaxContentSize = 8192.0;
// In milliseconds, which makes one hour: 60 * 60 * 1000.
constexpr int32_t kMaxDuration = 3600000;

} // namespace

EkResult EkCreateStoryboardDesc(const char* name, IEkEffectDescriptor** descriptor)
{
    return EkCreateBuiltinVideoEffectDescriptor<CEkStoryboardDesc>(name, descriptor);
}

EkResult EkCreateStoryboard(const char* name, IEkVideoEffectResourceManager* manager,
                            bool threadCheck, IEkVideoEffect** effect)
{
    return EkCreateBuiltinVideoEffect<CEkStoryboard, CEkStoryboardDesc>(name, manager, threadCheck,
                                                                        effect);
}

// The context is constructed with this descriptor and handed out through its interface. The caller
// must pass a valid pointer, since it is written without a test.
EkResult CEkStoryboardDesc::createEffectContext(IEkEffectContext** context)
{
    *context = static_cast<IEkEffectContext*>(new CEkStoryboardEffectContext(this));
    return EkOk;
}

void CEkStoryboardDesc::GetDependentEffectNames(std::vector<CEkByteArray>* names)
{
    // The assignment replaces whatever the list held, so a caller that collects names from several
    // descriptors needs a separate list for each call.
    if (names)
        *names = EkStoryboardFilterEngineEffectNames();
}

void CEkStoryboardDesc::defineParameters()
{
    defineStringParam(ParamDescriptionFile, EkFxStringFile, CEkString());
    defineStringParam(ParamDescriptionString, EkFxStringText, CEkString());
    defineStringParam(ParamResourceDir, EkFxStringFile, CEkString());
    // The numbers are the default entry and the count of entries: 0 selects fill, the first of the
    // three modes.
    defineMenuParam(ParamFillMode, 0, 3);
    // The default 0 means no override, and the scene size is replaced only when width and height
    // are both set.
    defineFloatParam(ParamSceneWidth, 0.0, 0.0, kMaxContentSize);
    defineFloatParam(ParamSceneHeight, 0.0, 0.0, kMaxContentSize);
    defineBooleanParam(ParamNoBackground, false);
    defineColorParam(ParamBackgroundColor, SEkColor{0.0f, 0.0f, 0.0f, 1.0f});
    defineMenuParam(ParamBackgroundKind, 0, 2);
    defineBooleanParam(ParamStretchTime, false);
    defineFloatParam(ParamTrackOpacity, 1.0, 0.0, 1.0);

    defineBooleanParam(ParamIsCaption, false);
    defineBooleanParam(ParamIsModularCaption, false);
    defineIntParam(ParamCaptionAnimPeriod, 600, 0, kMaxDuration);
    defineIntParam(ParamCaptionInDuration, 500, 0, kMaxDuration);
    defineIntParam(ParamCaptionOutDuration, 500, 0, kMaxDuration);
    defineBooleanParam(ParamCaptionPosterTime, false);
    defineBooleanParam(ParamCaptionStreamingOnly, false);
    defineBooleanParam(ParamEnableCaptionScaleFactor, false);
    defineFloatParam(ParamCaptionScaleFactor, 1.0, 0.0, 16.0);
    defineFloatParam(ParamCaptionAnchorX, 0.0, -kMaxPosition, kMaxPosition);
    defineFloatParam(ParamCaptionAnchorY, 0.0, -kMaxPosition, kMaxPosition);
    // Negative scales are within the range, so a caption can be mirrored through its scale;
    // stickers have separate flip switches as well.
    defineFloatParam(ParamCaptionScaleX, 1.0, -kMaxScale, kMaxScale);
    defineFloatParam(ParamCaptionScaleY, 1.0, -kMaxScale, kMaxScale);
    defineFloatParam(ParamCaptionRotZ, 0.0, -kMaxRotation, kMaxRotation);
    defineFloatParam(ParamCaptionTransX, 0.0, -kMaxPosition, kMaxPosition);
    defineFloatParam(ParamCaptionTransY, 0.0, -kMaxPosition, kMaxPosition);
    // Two scales make this block occupy the ids 910 to 990.
    definePanoramicParams(ParamIsPanoramicCaption, 2);

    defineBooleanParam(ParamIsAnimatedSticker, false);
    defineBooleanParam(ParamStickerPosterTime, false);
    defineFloatParam(ParamStickerScale, 1.0, -kMaxScale, kMaxScale);
    defineBooleanParam(ParamStickerFlipHoz, false);
    defineBooleanParam(ParamStickerFlipVer, false);
    defineFloatParam(ParamStickerRotZ, 0.0, -kMaxRotation, kMaxRotation);
    defineFloatParam(ParamStickerTransX, 0.0, -kMaxPosition, kMaxPosition);
    defineFloatParam(ParamStickerTransY, 0.0, -kMaxPosition, kMaxPosition);
    defineFloatParam(ParamStickerOffsetX, 0.0, -kMaxPosition, kMaxPosition);
    defineFloatParam(ParamStickerOffsetY, 0.0, -kMaxPosition, kMaxPosition);
    defineIntParam(ParamStickerAnimPeriod, 600, 0, kMaxDuration);
    defineIntParam(ParamStickerInDuration, 500, 0, kMaxDuration);
    defineIntParam(ParamStickerOutDuration, 500, 0, kMaxDuration);
    // A single scale makes this block one id shorter than the captions' one, 1910 to 1980.
    definePanoramicParams(ParamIsPanoramicSticker, 1);

    defineStringParam(ParamExtImage1, EkFxStringFile, CEkString());
    defineStringParam(ParamExtImage2, EkFxStringFile, CEkString());
    defineStringParam(ParamExtImage3, EkFxStringFile, CEkString());
    defineStringParam(ParamGlyphTimeRemap, EkFxStringId, CEkString());
}

// The panoramic placement of a caption or sticker, read by the streaming
// engine: the switch, the centre's polar and azimuth angles, the polar
// range, the original content size, then one scale per axis (captions) or a
// single one (stickers) and the rotation, at steps of 10 from the switch.
void CEkStoryboardDesc::definePanoramicParams(int32_t first, int32_t scaleCount)
{
    // All ids derive from first, so the block must match the range the enum leaves free. With
    // first 910, the switch is 910, the angles are 920 and 930, the polar range is 940 and the
    // content size is 950 and 960.
    defineBooleanParam(first, false);
    defineFloatParam(first + 10, 90.0, 0.0, 180.0);
    defineFloatParam(first + 20, 180.0, -180.0, 180.0);
    defineFloatParam(first + 30, 30.0, 0.0, 180.0);
    defineFloatParam(first + 40, 256.0, 0.0, kMaxContentSize);
    defineFloatParam(first + 50, 256.0, 0.0, kMaxContentSize);
    // From here the ids depend on scaleCount. Captions put scales at 970 and 980 and the rotation
    // at 990; stickers put their scale at 1970 and the rotation at 1980.
    int32_t id = first + 60;
    for (int32_t i = 0; i < scaleCount; ++i, id += 10)
        defineFloatParam(id, 1.0, -kMaxScale, kMaxScale);
    // The loop has already advanced id past the last scale, so the rotation takes the next free
    // step.
    defineFloatParam(id, 0.0, -kMaxRotation, kMaxRotation);
}
