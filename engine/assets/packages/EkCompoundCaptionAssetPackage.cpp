#include "engine/assets/packages/EkCompoundCaptionAssetPackage.h"

#include "engine/assets/metadata/EkPackageMetadata.h"
#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"

CEkCompoundCaptionAssetPackage::CEkCompoundCaptionAssetPackage(int32_t status, const CEkUuid& id,
                                                               const CEkString& idString)
    : CEkProjectAssetPackage(EkAssetPackageType::CompoundCaption, status, id, idString)
{
}

int32_t CEkCompoundCaptionAssetPackage::load(const CEkString& folder)
{
    CEkJsonObject root;
    const int32_t result =
        readJsonMetadata(folder, "Failed to open compound caption meta file: ", &root);
    if (result != EkAssetPackageResult::Ok)
        return result;
    m_frameBounding = root.value(CEkLatin1String("frameBounding")).toString();
    readJsonTranslations(root);
    const CEkJsonArray captions = root.value(CEkLatin1String("captions")).toArray();
    if (captions.size() == 0)
        return EkAssetPackageResult::BadMetadata;
    for (int i = 0; i < captions.size(); ++i) {
        const CEkJsonObject entry = captions.at(i).toObject();
        SEkCompoundCaptionEntry caption;
        caption.captionStyleFileBaseName =
            entry.value(CEkLatin1String("captionStyleFileBaseName")).toString();
        if (caption.captionStyleFileBaseName.isEmpty())
            return EkAssetPackageResult::BadMetadata;
        caption.placeholderText =
            translate(entry.value(CEkLatin1String("placeholderText")).toString());
        caption.renderOrder = entry.value(CEkLatin1String("renderOrder")).toInt(0);
        m_captions.push_back(caption);
    }
    return EkAssetPackageResult::Ok;
}

const SEkCompoundCaptionEntry* CEkCompoundCaptionAssetPackage::item(int index) const
{
    return index >= 0 && index < captionCount() ? &m_captions[size_t(index)] : nullptr;
}

CEkString CEkCompoundCaptionAssetPackage::captionStyleFilePath(int index,
                                                               uint32_t aspectFlag) const
{
    const SEkCompoundCaptionEntry* caption = item(index);
    return caption ? variantPath("%1/%2%3.xml", int32_t(aspectFlag),
                                 &caption->captionStyleFileBaseName)
                   : CEkString();
}

CEkString CEkCompoundCaptionAssetPackage::placeholderText(int index) const
{
    const SEkCompoundCaptionEntry* caption = item(index);
    return caption ? caption->placeholderText : CEkString();
}

int32_t CEkCompoundCaptionAssetPackage::renderOrder(int index) const
{
    const SEkCompoundCaptionEntry* caption = item(index);
    return caption ? caption->renderOrder : 0;
}
