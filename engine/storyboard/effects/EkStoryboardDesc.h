#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "storyboard": renders a storyboard description (a scene of image, video
// and text tracks) over or instead of the clip's video; input 1, when
// given, feeds the tracks whose source is ":!1". The same effect draws
// captions (caption mode) and animated stickers (sticker mode). Its contexts
// hold the description the settings name.
class CEkStoryboardDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamDescriptionFile = 100,
        ParamDescriptionString = 110, // used when the file is empty
        ParamResourceDir = 120,       // relative sources resolve against it
        ParamFillMode = 200,          // menu: fill, fit, one scene unit per canvas unit
        ParamSceneWidth = 130,        // overrides, only when both are non-zero
        ParamSceneHeight = 140,
        ParamNoBackground = 300, // clear to transparent black before the tracks
        ParamBackgroundColor = 320,
        ParamBackgroundKind = 310, // menu: the input video, the colour of 320
        ParamStretchTime = 400,
        ParamTrackOpacity = 450,
        ParamIsCaption = 500,
        ParamIsModularCaption = 510,
        ParamCaptionAnimPeriod = 520,
        ParamCaptionInDuration = 530, // milliseconds
        ParamCaptionOutDuration = 540,
        ParamCaptionPosterTime = 600,
        ParamCaptionStreamingOnly = 610,
        ParamEnableCaptionScaleFactor = 620,
        ParamCaptionScaleFactor = 630,
        ParamCaptionAnchorX = 710,
        ParamCaptionAnchorY = 720,
        ParamCaptionScaleX = 730,
        ParamCaptionScaleY = 740,
        ParamCaptionRotZ = 750, // degrees
        ParamCaptionTransX = 800,
        ParamCaptionTransY = 900,
        ParamIsPanoramicCaption = 910, // 910 to 990: read by the streaming engine
        ParamIsAnimatedSticker = 1000,
        ParamStickerPosterTime = 1100,
        ParamStickerScale = 1200,
        ParamStickerFlipHoz = 1300,
        ParamStickerFlipVer = 1400,
        ParamStickerRotZ = 1500, // degrees
        ParamStickerTransX = 1600,
        ParamStickerTransY = 1700,
        ParamStickerOffsetX = 1800, // added to 1600
        ParamStickerOffsetY = 1900, // added to 1700
        ParamStickerAnimPeriod = 1110,
        ParamStickerInDuration = 1120,
        ParamStickerOutDuration = 1130,
        ParamIsPanoramicSticker = 1910, // 1910 to 1980: read by the streaming engine
        ParamExtImage1 = 2000,          // track source ":$1"
        ParamExtImage2 = 2100,
        ParamExtImage3 = 2200,
        ParamGlyphTimeRemap = 3000, // pairs of glyph index and time
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x07; }
    int32_t getMinInputCount() override { return 1; }
    int32_t getMaxInputCount() override { return 2; }

    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;

private:
    void definePanoramicParams(int32_t first, int32_t scaleCount);
};

struct IEkVideoEffect;
struct IEkVideoEffectResourceManager;

// The registry's creators of "storyboard": EkErrNullPointer without an out
// pointer, and for the effect also without a resource manager.
EkResult EkCreateStoryboardDesc(const char* name, IEkEffectDescriptor** descriptor);
EkResult EkCreateStoryboard(const char* name, IEkVideoEffectResourceManager* manager,
                            bool threadCheck, IEkVideoEffect** effect);
