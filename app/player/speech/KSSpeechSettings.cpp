/*
 * Reads the recogniser's settings from an INI file and renders them as the comma-separated "key =
 * value" texts that its login and session start take as parameters.
 */
#include "app/player/speech/KSSpeechSettings.h"

#include "app/shell/KSAppConfigFile.h"

#include <QSettings>

QString SKSSpeechSettings::filePath()
{
    return KSAppConfigFilePath(QStringLiteral("speech.ini"));
}

SKSSpeechSettings SKSSpeechSettings::load()
{
    // A missing file or key gives the default beside it, so load has no failure to report.
    QSettings file(filePath(), QSettings::IniFormat);
    SKSSpeechSettings settings;
    settings.appId = file.value("login/appId", "4e9a07fb").toString();
    settings.language = file.value("session/language", "en_us").toString();
    settings.accent = file.value("session/accent", "mandarin").toString();
    return settings;
}

QString SKSSpeechSettings::loginParameters() const
{
    return QStringLiteral("appid = %1, work_dir = .").arg(appId);
}

QString SKSSpeechSettings::sessionParameters() const
{
    return QStringLiteral("sub = iat, domain = iat, language = %1, accent = %2, "
                          "sample_rate = 16000, result_type = json, result_encoding = UTF-8")
        .arg(language, accent);
}
