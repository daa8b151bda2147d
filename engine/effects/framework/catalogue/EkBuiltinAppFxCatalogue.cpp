#include "engine/effects/framework/catalogue/EkBuiltinAppFxCatalogue.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/catalogue/EkAudioAppFxDescs.h"
#include "engine/effects/framework/catalogue/EkDescriptionAppFxDescs.h"
#include "engine/effects/framework/catalogue/EkPresetAppFxDescs.h"
#include "engine/effects/framework/catalogue/EkVideoAppFxDescs.h"

namespace {

template <typename Desc>
constexpr SEkBuiltinAppFxEntry EkAppFxRow()
{
    return {Desc::traits.catalogueName, EkCreateCatalogueAppFxDesc<Desc>};
}

// The order is the order of the name lists, and so the order in which the
// streaming context registers the descriptors.
const SEkBuiltinAppFxEntry kVideoRows[] = {
    EkAppFxRow<CEkStoryboardAppFxDesc>(),
    EkAppFxRow<CEkStoryboard3DAppFxDesc>(),
    EkAppFxRow<CEkParticleSystemAppFxDesc>(),
    EkAppFxRow<CEkBeautyAppFxDesc>(),
    EkAppFxRow<CEkVideoEchoAppFxDesc>(),
    EkAppFxRow<CEkCCBasicAppFxDesc>(),
    EkAppFxRow<CEkMasterKeyerAppFxDesc>(),
    EkAppFxRow<CEkSetAlphaAppFxDesc>(),
    EkAppFxRow<CEkVignetteAppFxDesc>(),
    EkAppFxRow<CEkCameraDistortionAppFxDesc>(),
    EkAppFxRow<CEkOpticalCompensationAppFxDesc>(),
    EkAppFxRow<CEkSignalGeneratorAppFxDesc>(),
    EkAppFxRow<CEkTextureStyleAppFxDesc>(),
    EkAppFxRow<CEkTextureWarpAppFxDesc>(),
    EkAppFxRow<CEkNoiseAppFxDesc>(),
    EkAppFxRow<CEkStaticFrameAppFxDesc>(),
    EkAppFxRow<CEkFillColorAppFxDesc>(),
    EkAppFxRow<CEkColorOffsetAppFxDesc>(),
    EkAppFxRow<CEkTintAppFxDesc>(),
    EkAppFxRow<CEkChromaticAberrationAppFxDesc>(),
    EkAppFxRow<CEkEdgeAppFxDesc>(),
    EkAppFxRow<CEkDefinitionAppFxDesc>(),
    EkAppFxRow<CEkDenoiseAppFxDesc>(),
    EkAppFxRow<CEkBilateralFilterAppFxDesc>(),
    EkAppFxRow<CEkXYDerivativeAppFxDesc>(),
    EkAppFxRow<CEkMosaicAppFxDesc>(),
    EkAppFxRow<CEkInflationAppFxDesc>(),
    EkAppFxRow<CEkFreckleAppFxDesc>(),
    EkAppFxRow<CEkNeatAppFxDesc>(),
    EkAppFxRow<CEkPointNetAppFxDesc>(),
    EkAppFxRow<CEkSegmentationEdgeAppFxDesc>(),
    EkAppFxRow<CEkLineRefinerAppFxDesc>(),
    EkAppFxRow<CEkLineColorAppFxDesc>(),
    EkAppFxRow<CEkLineStrokingAppFxDesc>(),
    EkAppFxRow<CEkParticleBlurAppFxDesc>(),
    EkAppFxRow<CEkGlitterAppFxDesc>(),
    EkAppFxRow<CEkMaskGeneratorAppFxDesc>(),
    EkAppFxRow<CEkShapeMaskAppFxDesc>(),
    EkAppFxRow<CEkLutAppFxDesc>(),
    EkAppFxRow<CEkSageAppFxDesc>(),
    EkAppFxRow<CEkMaidAppFxDesc>(),
    EkAppFxRow<CEkMaceAppFxDesc>(),
    EkAppFxRow<CEkLaceAppFxDesc>(),
    EkAppFxRow<CEkMallAppFxDesc>(),
    EkAppFxRow<CEkSapAppFxDesc>(),
    EkAppFxRow<CEkSaraAppFxDesc>(),
    EkAppFxRow<CEkPinkyAppFxDesc>(),
    EkAppFxRow<CEkSweetAppFxDesc>(),
    EkAppFxRow<CEkFreshAppFxDesc>(),
    EkAppFxRow<CEkBasicImageAdjustAppFxDesc>(),
    EkAppFxRow<CEkColorPropertyAppFxDesc>(),
    EkAppFxRow<CEkTransform2DAppFxDesc>(),
    EkAppFxRow<CEkCompositorAppFxDesc>(),
    EkAppFxRow<CEkPositionerAppFxDesc>(),
    EkAppFxRow<CEkFastBlurAppFxDesc>(),
    EkAppFxRow<CEkGaussianBlurAppFxDesc>(),
    EkAppFxRow<CEkDirBlurAppFxDesc>(),
    EkAppFxRow<CEkZoomBlurAppFxDesc>(),
    EkAppFxRow<CEkSpiralBlurAppFxDesc>(),
    EkAppFxRow<CEkSharpenAppFxDesc>(),
    EkAppFxRow<CEkShapeAppFxDesc>(),
    EkAppFxRow<CEkHorrorAppFxDesc>(),
    EkAppFxRow<CEkGridAppFxDesc>(),
    EkAppFxRow<CEkWaterRippleAppFxDesc>(),
    EkAppFxRow<CEkNoiseWaveAppFxDesc>(),
    EkAppFxRow<CEkCartoonAppFxDesc>(),
    EkAppFxRow<CEkCustomGpuEffectAppFxDesc>(),
    EkAppFxRow<CEkVRRotationAppFxDesc>(),
    EkAppFxRow<CEkARSceneAppFxDesc>(),
    EkAppFxRow<CEkSegmentationAppFxDesc>(),
    EkAppFxRow<CEkGeneralWarpEffectAppFxDesc>(),
    EkAppFxRow<CEkSpecificWarpEffectAppFxDesc>(),
    EkAppFxRow<CEkSkinColorEffectAppFxDesc>(),
    EkAppFxRow<CEkLineEffectAppFxDesc>(),
    EkAppFxRow<CEkMultiShotsAppFxDesc>(),
    EkAppFxRow<CEkEmptinessAppFxDesc>(),
    EkAppFxRow<CEkHDRAppFxDesc>(),
    EkAppFxRow<CEkKaleidoAppFxDesc>(),
    EkAppFxRow<CEkLiquefactionAppFxDesc>(),
    EkAppFxRow<CEkPixelGapFillAppFxDesc>(),
    EkAppFxRow<CEkSurfaceBlurAppFxDesc>(),
    EkAppFxRow<CEkHighpassAppFxDesc>(),
    EkAppFxRow<CEkOuterGlowAppFxDesc>(),
    EkAppFxRow<CEkFadeAppFxDesc>(),
    EkAppFxRow<CEkStoryboardWipeAppFxDesc>(),
    EkAppFxRow<CEkStretchInAppFxDesc>(),
    EkAppFxRow<CEkDipToBlackAppFxDesc>(),
    EkAppFxRow<CEkDipToWhiteAppFxDesc>(),
    EkAppFxRow<CEkLensFlareAppFxDesc>(),
    EkAppFxRow<CEkStarAppFxDesc>(),
    EkAppFxRow<CEkPushToRightAppFxDesc>(),
    EkAppFxRow<CEkPushToTopAppFxDesc>(),
    EkAppFxRow<CEkPageCurlAppFxDesc>(),
    EkAppFxRow<CEkTurningAppFxDesc>(),
    EkAppFxRow<CEkUpperLeftIntoAppFxDesc>(),
    EkAppFxRow<CEkSwapAppFxDesc>(),
    {nullptr, nullptr},
};

const SEkBuiltinAppFxEntry kAudioRows[] = {
    EkAppFxRow<CEkAudioFadingAppFxDesc>(),       EkAppFxRow<CEkAudioBasicTuningAppFxDesc>(),
    EkAppFxRow<CEkMonsterVoiceAppFxDesc>(),      EkAppFxRow<CEkMaleVoiceAppFxDesc>(),
    EkAppFxRow<CEkCartoonVoiceAppFxDesc>(),      EkAppFxRow<CEkFemaleVoiceAppFxDesc>(),
    EkAppFxRow<CEkFastCartoonVoiceAppFxDesc>(),  EkAppFxRow<CEkAudioEchoAppFxDesc>(),
    EkAppFxRow<CEkAudioWahwahAppFxDesc>(),       EkAppFxRow<CEkAudioReverbAppFxDesc>(),
    EkAppFxRow<CEkCustomAudioEffectAppFxDesc>(), EkAppFxRow<CEkAudioEqAppFxDesc>(),
    EkAppFxRow<CEkAudioVolumeAppFxDesc>(),       {nullptr, nullptr},
};

EkBuiltinAppFxIndex indexOf(const SEkBuiltinAppFxEntry* rows)
{
    EkBuiltinAppFxIndex index;
    for (const SEkBuiltinAppFxEntry* row = rows; row->name; ++row)
        index.emplace(row->name, row);
    return index;
}

void appendNames(const SEkBuiltinAppFxEntry* rows, std::vector<CEkByteArray>* names)
{
    for (const SEkBuiltinAppFxEntry* row = rows; row->name; ++row)
        names->emplace_back(row->name);
}

CEkAppFxDesc* create(const char* name, const EkBuiltinAppFxIndex& index)
{
    const EkCreateAppFxDescFunc factory = EkFindAppFxFactory(name, index);
    return factory ? factory() : nullptr;
}

} // namespace

const EkBuiltinAppFxIndex& EkBuiltinVideoAppFxIndex()
{
    static const EkBuiltinAppFxIndex index = indexOf(kVideoRows);
    return index;
}

const EkBuiltinAppFxIndex& EkBuiltinAudioAppFxIndex()
{
    static const EkBuiltinAppFxIndex index = indexOf(kAudioRows);
    return index;
}

EkCreateAppFxDescFunc EkFindAppFxFactory(const char* name, const EkBuiltinAppFxIndex& index)
{
    if (!name)
        return nullptr;
    const auto found = index.find(name);
    if (found == index.end()) {
        ekCritical("Unrecognized AppFx: %s", name);
        return nullptr;
    }
    return found->second->create;
}

CEkAppFxDesc* EkCreateAppFxDesc(const char* name)
{
    return create(name, EkBuiltinVideoAppFxIndex());
}

CEkAppFxDesc* EkCreateAudioAppFxDesc(const char* name)
{
    return create(name, EkBuiltinAudioAppFxIndex());
}

void EkGetBuiltinAppFxNames(std::vector<CEkByteArray>* names)
{
    appendNames(kVideoRows, names);
}

void EkGetBuiltinAudioAppFxNames(std::vector<CEkByteArray>* names)
{
    appendNames(kAudioRows, names);
}
