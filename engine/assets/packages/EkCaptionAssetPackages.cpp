#include "engine/assets/packages/EkCaptionAssetPackages.h"

#include "engine/io/json/EkJsonValue.h"
#include "engine/storyboard/EkCaptionStyleInfo.h"

#include <cmath>

CEkCaptionStyleAssetPackage::CEkCaptionStyleAssetPackage(int32_t status, const CEkUuid& id,
                                                         const CEkString& idString)
    : CEkProjectAssetPackage(EkAssetPackageType::CaptionStyle, status, id, idString)
{
}

int32_t CEkCaptionStyleAssetPackage::load(const CEkString& folder)
{
    SEkCaptionStyleInfo info;
    if (!EkReadCaptionStyleInfo(folder + CEkLatin1String("/info.xml"), info))
        return EkAssetPackageResult::InvalidPackage;
    return checkMetadata(info.uuid, info.minSdkVersion, info.version, info.supportedAspectRatio);
}

CEkString CEkCaptionStyleAssetPackage::styleDescription(uint32_t aspectFlag) const
{
    return variantContents("%1/style%2.xml", int32_t(aspectFlag));
}

CEkCaptionContextAssetPackage::CEkCaptionContextAssetPackage(int32_t status, const CEkUuid& id,
                                                             const CEkString& idString)
    : CEkProjectAssetPackage(EkAssetPackageType::CaptionContext, status, id, idString)
{
}

int32_t CEkCaptionContextAssetPackage::load(const CEkString& folder)
{
    CEkJsonObject root;
    return readJsonMetadata(folder, "Failed to open meta file: ", &root);
}

CEkString CEkCaptionContextAssetPackage::contextDescription(uint32_t aspectFlag) const
{
    return variantContents("%1/context%2.xml", int32_t(aspectFlag));
}

CEkCaptionRendererAssetPackage::CEkCaptionRendererAssetPackage(int32_t status, const CEkUuid& id,
                                                               const CEkString& idString)
    : CEkProjectAssetPackage(EkAssetPackageType::CaptionRenderer, status, id, idString)
{
}

int32_t CEkCaptionRendererAssetPackage::load(const CEkString& folder)
{
    CEkJsonObject root;
    const int32_t result = readJsonMetadata(folder, "Failed to open meta file: ", &root);
    if (result == EkAssetPackageResult::Ok)
        m_fontSize = float(root.value(CEkLatin1String("fontSize")).toDouble(72));
    return result;
}

CEkString CEkCaptionRendererAssetPackage::rendererDescription(uint32_t aspectFlag) const
{
    return variantContents("%1/renderer%2.xml", int32_t(aspectFlag));
}

int32_t CEkCaptionRendererAssetPackage::referenceFontHeight() const
{
    return std::fabs(m_fontSize) < 2.0e9f ? int32_t(std::lround(m_fontSize)) : 0;
}

CEkCaptionAnimationAssetPackage::CEkCaptionAnimationAssetPackage(int32_t status,
                                                                 const CEkUuid& id,
                                                                 const CEkString& idString)
    : CEkAnimationAssetPackage(EkAssetPackageType::CaptionAnimation, status, id, idString,
                               "%1/animation%2.xml")
{
}

void CEkCaptionAnimationAssetPackage::readTypeKeys(const CEkJsonObject& root)
{
    m_fontSize = root.value(CEkLatin1String("fontSize")).toBool(false);
}

CEkCaptionInOutAnimationAssetPackage::CEkCaptionInOutAnimationAssetPackage(
    bool in, int32_t status, const CEkUuid& id, const CEkString& idString)
    : CEkAnimationAssetPackage(in ? EkAssetPackageType::CaptionInAnimation
                                  : EkAssetPackageType::CaptionOutAnimation,
                               status, id, idString, inOutPattern(in))
{
}
