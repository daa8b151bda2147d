/*
 * Loads the identity and requirements of a caption style from an XML file into a record the caller
 * provides. The file is read into memory and closed, then its elements are walked and matching
 * ones are parsed straight into that record, a later one overwriting an earlier one.
 */
#include "engine/storyboard/EkCaptionStyleInfo.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/xml/EkXmlStreamReader.h"

bool EkReadCaptionStyleInfo(const CEkString& path, SEkCaptionStyleInfo& info)
{
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekCritical("Failed to open %s", path.toUtf8().constData());
        return false;
    }
    const CEkByteArray bytes = file.readAll();
    file.close();

    CEkXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        if (CEkLatin1String("captionStyleInfo") == reader.name())
            EkParseCaptionStyleInfo(reader, info);
        else
            reader.skipCurrentElement();
    }
    // If no element matched, the record is as the caller passed it, so the result then reflects
    // the uuid it already held.
    return !info.uuid.isNull();
}

void EkParseCaptionStyleInfo(CEkXmlStreamReader& reader, SEkCaptionStyleInfo& info)
{
    const CEkXmlStreamAttributes attributes = reader.attributes();
    // Read first, because the remaining fields are filled only under a valid uuid.
    info.uuid = CEkUuid(attributes.value(CEkLatin1String("uuid")).toString());
    if (info.uuid.isNull()) {
        ekCritical("Invalid uuid!");
        return;
    }
    info.version = attributes.value(CEkLatin1String("version")).toInt();
    const CEkStringRef aspectRatio = attributes.value(CEkLatin1String("supportedAspectRatio"));
    // Tests for null, not for empty, so that only an absent attribute keeps the caller's value.
    if (!aspectRatio.isNull())
        info.supportedAspectRatio = aspectRatio.toString();
    const CEkStringRef minSdk = attributes.value(CEkLatin1String("minSdkVersion"));
    if (!minSdk.isNull())
        info.minSdkVersion = minSdk.toString();
}
