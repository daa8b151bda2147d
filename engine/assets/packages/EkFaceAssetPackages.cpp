#include "engine/assets/packages/EkFaceAssetPackages.h"

#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"

CEkAvatarModelAssetPackage::CEkAvatarModelAssetPackage(int32_t status, const CEkUuid& id,
                                                       const CEkString& idString)
    : CEkAssetPackage(EkAssetPackageType::AvatarModel, status, id, idString)
{
}

int32_t CEkAvatarModelAssetPackage::load(const CEkString& folder)
{
    CEkJsonObject root;
    const int32_t result = readJsonMetadata(folder, "Failed to open avatar meta file ", &root);
    if (result == EkAssetPackageResult::Ok)
        readJsonTranslations(root);
    return result;
}

CEkString CEkAvatarModelAssetPackage::descriptionFilePath(uint32_t aspectFlag) const
{
    return variantPath("%1/fx%2.xml", int32_t(aspectFlag));
}

CEkAvatarMaterialAssetPackage::CEkAvatarMaterialAssetPackage(int32_t status, const CEkUuid& id,
                                                             const CEkString& idString)
    : CEkAssetPackage(EkAssetPackageType::AvatarMaterial, status, id, idString)
{
}

int32_t CEkAvatarMaterialAssetPackage::load(const CEkString& folder)
{
    CEkJsonObject root;
    const int32_t result = readJsonMetadata(folder, "Failed to open avatar meta file ", &root);
    if (result != EkAssetPackageResult::Ok)
        return result;
    readJsonTranslations(root);
    m_materialInfo = root.value(CEkLatin1String("materialInfo")).toString();
    return result;
}

CEkString CEkAvatarMaterialAssetPackage::materialFilePath() const
{
    return CEkString(CEkLatin1String("%1/%2")).arg(directory()).arg(m_materialInfo);
}

CEkMakeupAssetPackage::CEkMakeupAssetPackage(int32_t status, const CEkUuid& id,
                                             const CEkString& idString)
    : CEkAssetPackage(EkAssetPackageType::Makeup, status, id, idString)
{
}

int32_t CEkMakeupAssetPackage::load(const CEkString& folder)
{
    CEkJsonObject root;
    const int32_t result = readJsonMetadata(folder, "Failed to open makeup meta file ", &root);
    if (result == EkAssetPackageResult::Ok)
        readJsonTranslations(root);
    return result;
}

CEkString CEkMakeupAssetPackage::descriptionFilePath(uint32_t aspectFlag) const
{
    return variantPath("%1/makeup%2.xml", int32_t(aspectFlag));
}
