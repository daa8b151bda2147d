#pragma once

#include <QString>

class QUrl;
class QUrlQuery;

// The address as it may appear in logs and error texts: without its query,
// which can carry the login password, and without user information.
QString KSUrlForLog(const QUrl& url);

// `text` with every spelling of `url` replaced by its loggable form.
QString KSRedactUrl(QString text, const QUrl& url);

// Adds a query item with key and value percent-encoded in full, so that a
// "+" (frequent in Base64) never reads as a space on the server.
void KSAddEncodedQueryItem(QUrlQuery& query, const QString& key, const QString& value);

// Only these schemes are ever requested.
bool KSIsWebScheme(const QUrl& url);
