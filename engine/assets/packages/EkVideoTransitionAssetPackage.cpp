#include "engine/assets/packages/EkVideoTransitionAssetPackage.h"

#include "engine/io/files/EkFile.h"
#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"

CEkVideoTransitionAssetPackage::CEkVideoTransitionAssetPackage(int32_t status, const CEkUuid& id,
                                                               const CEkString& idString)
    : CEkProjectAssetPackage(EkAssetPackageType::VideoTransition, status, id, idString)
{
}

int32_t CEkVideoTransitionAssetPackage::load(const CEkString& folder)
{
    CEkJsonObject root;
    const int32_t result = readJsonMetadata(folder, "Failed to open meta file ", &root);
    if (result != EkAssetPackageResult::Ok)
        return result;
    m_is3D = root.value(CEkLatin1String("is3D")).toBool(false);
    if (root.contains(CEkLatin1String("noBackground")))
        m_noBackground = root.value(CEkLatin1String("noBackground")).toBool(false);
    const CEkJsonArray filters = root.value(CEkLatin1String("filters")).toArray();
    for (int i = 0; i < filters.size(); ++i) {
        const CEkString name = filters.at(i).toString();
        if (!name.isEmpty())
            m_filterNames.push_back(name);
    }
    return EkAssetPackageResult::Ok;
}

CEkString CEkVideoTransitionAssetPackage::transition3dFilePath(uint32_t aspectFlag) const
{
    return variantPath("%1/transition3d%2.xml", int32_t(aspectFlag));
}

CEkString CEkVideoTransitionAssetPackage::wipeMaskFilePath(uint32_t aspectFlag) const
{
    return variantPath("%1/wipemask%2.xml", int32_t(aspectFlag));
}

CEkString CEkVideoTransitionAssetPackage::wipeOverlayFilePath(uint32_t aspectFlag) const
{
    const CEkString path = variantPath("%1/wipeoverlay%2.xml", int32_t(aspectFlag));
    return CEkFile::exists(path) ? path : CEkString();
}

CEkString CEkVideoTransitionAssetPackage::wipeOverlayDescription(uint32_t aspectFlag) const
{
    return wipeOverlayFilePath(aspectFlag).isEmpty()
               ? CEkString()
               : variantContents("%1/wipeoverlay%2.xml", int32_t(aspectFlag));
}

CEkString CEkVideoTransitionAssetPackage::filterDescriptionFilePath(int index,
                                                                    uint32_t aspectFlag) const
{
    if (index < 0 || index >= filterCount())
        return CEkString();
    return variantPath("%1/%2%3.xml", int32_t(aspectFlag), &m_filterNames[size_t(index)]);
}
