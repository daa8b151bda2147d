#include "engine/assets/packages/EkThemeAssetPackage.h"

#include "engine/assets/metadata/EkPackageMetadata.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/xml/EkXmlStreamReader.h"

CEkThemeAssetPackage::CEkThemeAssetPackage(int32_t status, const CEkUuid& id,
                                           const CEkString& idString)
    : CEkAssetPackage(EkAssetPackageType::Theme, status, id, idString)
{
}

int32_t CEkThemeAssetPackage::load(const CEkString& folder)
{
    const CEkString path = folder + CEkLatin1String("/theme.xml");
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        CEkMessageLogger().critical() << "Failed to open theme meta file " << path;
        return EkAssetPackageResult::AssetTypeError;
    }
    const CEkByteArray text = file.readAll();
    file.close();
    return readMetadata(text);
}

int32_t CEkThemeAssetPackage::readMetadata(const CEkByteArray& text)
{
    if (text.isEmpty())
        return EkAssetPackageResult::InvalidPackage;
    CEkXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        if (!(CEkLatin1String("theme") == reader.name())) {
            reader.skipCurrentElement();
            continue;
        }
        const CEkXmlStreamAttributes attributes = reader.attributes();
        const int32_t result =
            checkMetadata(CEkUuid(attributes.value(CEkLatin1String("uuid")).toString()),
                          attributes.value(CEkLatin1String("minSdkVersion")).toString(),
                          attributes.value(CEkLatin1String("version")).toInt(),
                          attributes.value(CEkLatin1String("supportedAspectRatio")).toString());
        if (result != EkAssetPackageResult::Ok)
            return result;
        while (!reader.atEnd()) {
            const CEkXmlStreamReader::TokenType token = reader.readNext();
            if (token == CEkXmlStreamReader::EndElement)
                break;
            if (token != CEkXmlStreamReader::StartElement)
                continue;
            if (CEkLatin1String("translation") == reader.name()) {
                m_translations.clear();
                EkReadXmlTranslations(reader, m_translations);
                break;
            }
            reader.skipCurrentElement();
        }
        return EkAssetPackageResult::Ok;
    }
    return EkAssetPackageResult::Ok;
}
