#include "app/browser/http/KSMaterialCentreSettings.h"

#include "app/browser/http/KSHttpTaskParameter.h"
#include "app/browser/http/KSUrlText.h"
#include "app/shell/KSAppConfigFile.h"

#include <QDebug>
#include <QSettings>
#include <QUrl>

namespace {

// An address the client can use: http or https with a host, ending in "/"
// so that relative paths append to it; anything else counts as none.
QString usableBaseAddress(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !KSIsWebScheme(url) || url.host().isEmpty() || url.hasQuery()) {
        qWarning().noquote() << "material centre address ignored:" << KSUrlForLog(url);
        return {};
    }
    return text.endsWith(QLatin1Char('/')) ? text : text + QLatin1Char('/');
}

} // namespace

QString SKSMaterialCentreSettings::filePath()
{
    return KSAppConfigFilePath(QStringLiteral("materialcentre.ini"));
}

SKSMaterialCentreSettings SKSMaterialCentreSettings::load()
{
    QSettings file(filePath(), QSettings::IniFormat);
    SKSMaterialCentreSettings settings;
    settings.baseAddress = usableBaseAddress(file.value("server/baseAddress").toString());
    settings.loginName = file.value("login/loginName", "13807264451").toString();
    settings.password = file.value("login/password", "plumvakrot").toString();
    settings.passwordKey = file.value("login/passwordKey", "Tq7RzYe2nVbX5cLw").toString();
    settings.appId = file.value("login/appId", "a3f08e5b71c2d94e60b8f1a7c35d920e").toString();
    bool valid = false;
    const int timeout = file.value("server/timeoutMs").toInt(&valid);
    settings.timeoutMs = valid && timeout > 0 ? timeout : CKSHttpTaskParameter::kDefaultTimeoutMs;
    return settings;
}
