#include "engine/assets/packages/EkStickerAssetPackages.h"

#include "engine/io/json/EkJsonValue.h"

CEkAnimatedStickerAssetPackage::CEkAnimatedStickerAssetPackage(int32_t status, const CEkUuid& id,
                                                               const CEkString& idString)
    : CEkProjectAssetPackage(EkAssetPackageType::AnimatedSticker, status, id, idString)
{
}

int32_t CEkAnimatedStickerAssetPackage::load(const CEkString& folder)
{
    CEkJsonObject root;
    const int32_t result = readJsonMetadata(folder, "Failed to open meta file ", &root);
    if (result != EkAssetPackageResult::Ok)
        return result;
    const CEkJsonValue custom = root.value(CEkLatin1String("isCustom"));
    if (!custom.isUndefined() && custom.type() != EkJsonTypeNull)
        m_isCustom = custom.toBool(false);
    return EkAssetPackageResult::Ok;
}

CEkString CEkAnimatedStickerAssetPackage::descriptionFilePath(uint32_t aspectFlag) const
{
    return variantPath("%1/sticker%2.xml", int32_t(aspectFlag));
}

CEkString CEkAnimatedStickerAssetPackage::stickerDescription(uint32_t aspectFlag) const
{
    return variantContents("%1/sticker%2.xml", int32_t(aspectFlag));
}

CEkAnimatedStickerAnimationAssetPackage::CEkAnimatedStickerAnimationAssetPackage(
    int32_t status, const CEkUuid& id, const CEkString& idString)
    : CEkAnimationAssetPackage(EkAssetPackageType::AnimatedStickerAnimation, status, id, idString,
                               "%1/animation%2.xml")
{
}

CEkAnimatedStickerInOutAnimationAssetPackage::CEkAnimatedStickerInOutAnimationAssetPackage(
    bool in, int32_t status, const CEkUuid& id, const CEkString& idString)
    : CEkAnimationAssetPackage(in ? EkAssetPackageType::AnimatedStickerInAnimation
                                  : EkAssetPackageType::AnimatedStickerOutAnimation,
                               status, id, idString, inOutPattern(in))
{
}
