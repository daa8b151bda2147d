#include "engine/assets/packages/EkARSceneAssetPackage.h"
#include "engine/assets/packages/EkCaptionAssetPackages.h"
#include "engine/assets/packages/EkCaptureSceneAssetPackage.h"
#include "engine/assets/packages/EkCompoundCaptionAssetPackage.h"
#include "engine/assets/packages/EkFaceAssetPackages.h"
#include "engine/assets/packages/EkStickerAssetPackages.h"
#include "engine/assets/packages/EkTemplateAssetPackage.h"
#include "engine/assets/packages/EkThemeAssetPackage.h"
#include "engine/assets/packages/EkVideoFxAssetPackage.h"
#include "engine/assets/packages/EkVideoTransitionAssetPackage.h"

CEkAssetPackage* EkCreateAssetPackage(int32_t assetType, int32_t status, const CEkUuid& id,
                                      const CEkString& idString)
{
    namespace T = EkAssetPackageType;
    switch (assetType) {
    case T::VideoFx:
        return new CEkVideoFxAssetPackage(status, id, idString);
    case T::VideoTransition:
        return new CEkVideoTransitionAssetPackage(status, id, idString);
    case T::CaptionStyle:
        return new CEkCaptionStyleAssetPackage(status, id, idString);
    case T::AnimatedSticker:
        return new CEkAnimatedStickerAssetPackage(status, id, idString);
    case T::Theme:
        return new CEkThemeAssetPackage(status, id, idString);
    case T::CaptureScene:
        return new CEkCaptureSceneAssetPackage(status, id, idString);
    case T::ARScene:
        return new CEkARSceneAssetPackage(status, id, idString);
    case T::CompoundCaption:
        return new CEkCompoundCaptionAssetPackage(status, id, idString);
    case T::CaptionContext:
        return new CEkCaptionContextAssetPackage(status, id, idString);
    case T::CaptionRenderer:
        return new CEkCaptionRendererAssetPackage(status, id, idString);
    case T::CaptionAnimation:
        return new CEkCaptionAnimationAssetPackage(status, id, idString);
    case T::CaptionInAnimation:
    case T::CaptionOutAnimation:
        return new CEkCaptionInOutAnimationAssetPackage(assetType == T::CaptionInAnimation, status,
                                                        id, idString);
    case T::Template:
        return new CEkTemplateAssetPackage(status, id, idString);
    case T::AvatarModel:
        return new CEkAvatarModelAssetPackage(status, id, idString);
    case T::AvatarMaterial:
        return new CEkAvatarMaterialAssetPackage(status, id, idString);
    case T::AnimatedStickerAnimation:
        return new CEkAnimatedStickerAnimationAssetPackage(status, id, idString);
    case T::AnimatedStickerInAnimation:
    case T::AnimatedStickerOutAnimation:
        return new CEkAnimatedStickerInOutAnimationAssetPackage(
            assetType == T::AnimatedStickerInAnimation, status, id, idString);
    case T::Makeup:
        return new CEkMakeupAssetPackage(status, id, idString);
    default:
        return nullptr;
    }
}
