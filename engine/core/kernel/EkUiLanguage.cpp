/*
 * Reduces the first entry of the system's language list to one of the two supported names and
 * keeps it in a function-local string. EkUiLanguage runs the detection under a once flag and then
 * returns the stored value. A direct call to EkDetectUiLanguage is outside that flag and detects
 * again.
 */
#include "engine/core/kernel/EkUiLanguage.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "engine/core/text/EkStringList.h"

#include <QLocale>
#include <QStringList>

#include <mutex>

namespace {

CEkString& storedLanguage()
{
    static CEkString language;
    return language;
}

} // namespace

CEkString EkUiLanguageForLocaleName(const CEkString& name)
{
    const CEkString english(CEkLatin1String("en_US"));
    if (name.isEmpty())
        return english;
    const CEkStringList parts = name.split(CEkChar('-'), SkipEmptyParts, CaseSensitive);
    const auto part = [&](size_t i) { return i < parts.size() ? parts.at(i) : CEkString(); };
    if (!(part(0) == "zh"))
        return english;
    // The second part may be a script or a region, and nothing after it is looked at: "zh" and
    // "zh-Hans-SG" give zh_CN, while "zh-SG" gives en_US.
    const CEkString region = part(1);
    // Traditional Chinese (Taiwan, Hong Kong) also falls back to the one
    // Chinese the packages carry.
    if (region.isEmpty() || region == "CN" || region == "TW" || region == "HK" ||
        region == "Hans" || region == "Hant")
        return CEkString(CEkLatin1String("zh_CN"));
    return english;
}

void EkDetectUiLanguage()
{
    const QStringList languages = QLocale::system().uiLanguages();
    CEkString language(CEkLatin1String("en_US"));
    if (languages.isEmpty())
        ekWarning("Failed to detect any UI languages!");
    else
        language = EkUiLanguageForLocaleName(CEkString::fromQString(languages.first()));
    storedLanguage() = language;
}

CEkString EkUiLanguage()
{
    static std::once_flag once;
    std::call_once(once, EkDetectUiLanguage);
    return storedLanguage();
}
