#include "engine/assets/packages/EkTemplateAssetPackage.h"

#include "engine/assets/EkAspectRatioVariants.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"

CEkTemplateAssetPackage::CEkTemplateAssetPackage(int32_t status, const CEkUuid& id,
                                                 const CEkString& idString)
    : CEkAssetPackage(EkAssetPackageType::Template, status, id, idString)
{
}

int32_t CEkTemplateAssetPackage::load(const CEkString& folder)
{
    CEkJsonObject root;
    const int32_t result = readJsonMetadata(folder, "Failed to open meta file ", &root);
    if (result == EkAssetPackageResult::Ok)
        m_defaultAspectRatio =
            EkParseAspectRatioFlags(root.value(CEkLatin1String("defaultAspectRatio")).toString());
    return result;
}
