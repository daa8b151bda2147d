#include "engine/assets/packages/EkCaptureSceneAssetPackage.h"

#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"

CEkCaptureSceneAssetPackage::CEkCaptureSceneAssetPackage(int32_t status, const CEkUuid& id,
                                                         const CEkString& idString)
    : CEkAssetPackage(EkAssetPackageType::CaptureScene, status, id, idString)
{
}

int32_t CEkCaptureSceneAssetPackage::load(const CEkString& folder)
{
    CEkJsonObject root;
    const int32_t result = readJsonMetadata(folder, "Failed to open meta file ", &root);
    if (result == EkAssetPackageResult::Ok)
        m_useKeyer = root.value(CEkLatin1String("useKeyer")).toBool(false);
    return result;
}
