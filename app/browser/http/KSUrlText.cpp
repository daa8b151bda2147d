#include "app/browser/http/KSUrlText.h"

#include <QUrl>
#include <QUrlQuery>

QString KSUrlForLog(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)
        .toString();
}

QString KSRedactUrl(QString text, const QUrl& url)
{
    const QString safe = KSUrlForLog(url);
    for (const QString& spelling :
         {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()}) {
        if (!spelling.isEmpty())
            text.replace(spelling, safe);
    }
    return text;
}

void KSAddEncodedQueryItem(QUrlQuery& query, const QString& key, const QString& value)
{
    query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                       QString::fromLatin1(QUrl::toPercentEncoding(value)));
}

bool KSIsWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
