#include "engine/assets/metadata/EkPackageMetadata.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkStringList.h"
#include "engine/core/kernel/EkUiLanguage.h"
#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <cstdint>

namespace {

void addTranslation(const CEkString& language, const CEkString& original, const CEkString& target,
                    CEkTranslationTable& table)
{
    static const CEkString uiLanguage = EkUiLanguage();
    if (language == uiLanguage && !original.isEmpty() && !target.isEmpty())
        table.emplace(original, target);
}

} // namespace

bool EkCheckMinSdkVersion(const CEkString& text)
{
    const CEkStringList parts = text.split(CEkChar('.'), SkipEmptyParts, CaseSensitive);
    uint64_t numbers[3] = {};
    bool wellFormed = parts.size() == 3;
    for (size_t i = 0; wellFormed && i < 3; ++i) {
        bool ok = false;
        const long long number = parts.at(i).toLongLong(&ok);
        if (ok && number < 0)
            wellFormed = false;
        numbers[i] = ok ? uint64_t(number) : 0;
    }
    if (!wellFormed) {
        ekCritical("Minimal sdk version is missing!");
        return true;
    }
    // A part above 16 bits spills into the one to its left, as packages
    // written for this check expect.
    const uint64_t version =
        ((numbers[0] << 32) | (numbers[1] << 16) | numbers[2]) & 0xFFFFFFFFFFFFull;
    return version <= kEkEngineSdkVersion;
}

void EkReadJsonTranslations(const CEkJsonArray& entries, CEkTranslationTable& table)
{
    for (int i = 0; i < entries.size(); ++i) {
        const CEkJsonObject entry = entries.at(i).toObject();
        addTranslation(entry.value(CEkLatin1String("targetLanguage")).toString(),
                       entry.value(CEkLatin1String("originalText")).toString(),
                       entry.value(CEkLatin1String("targetText")).toString(), table);
    }
}

void EkReadXmlTranslations(CEkXmlStreamReader& reader, CEkTranslationTable& table)
{
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::EndElement &&
            CEkLatin1String("translation") == reader.name())
            return;
        if (token != CEkXmlStreamReader::StartElement)
            continue;
        if (!(CEkLatin1String("entry") == reader.name())) {
            reader.skipCurrentElement();
            continue;
        }
        const CEkXmlStreamAttributes attributes = reader.attributes();
        addTranslation(attributes.value(CEkLatin1String("targetLanguage")).toString(),
                       attributes.value(CEkLatin1String("originalText")).toString(),
                       attributes.value(CEkLatin1String("targetText")).toString(), table);
    }
}

int32_t EkReadRefDuration(const CEkJsonObject& root)
{
    const double value = root.value(CEkLatin1String("refDuration")).toDouble(1000);
    // Out of the int range (or NaN) counts as unusable, like 0.
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return value >= 2147483648.0 ? INT32_MAX : 1;
    const int32_t duration = int32_t(value);
    return duration > 0 ? duration : 1;
}
