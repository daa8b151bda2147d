/*
 * Passes the signals of network replies on to the reader manager, with the reply as the key to the
 * request. The watcher keeps no state of its own about a reply.
 */
#include "engine/media/web/EkWebReaderManagerReplyWatcher.h"

#include "engine/media/web/EkWebReaderManager.h"

void CEkWebReaderManagerReplyWatcher::watch(QNetworkReply* reply)
{
    // With the watcher as context object, the lambdas run in its thread and are disconnected when
    // it is destroyed.
    connect(reply, &QNetworkReply::readyRead, this,
            [this, reply] { m_manager->onReplyData(reply); });
    connect(reply, &QNetworkReply::errorOccurred, this,
            [this, reply](QNetworkReply::NetworkError code) { webRequest_error(reply, code); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { webRequest_finished(reply); });
}

// Also cuts the progress link that restarts the stall timer in startGet.
void CEkWebReaderManagerReplyWatcher::unwatch(QNetworkReply* reply)
{
    // Nothing the reply still emits may reach a record that is gone.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
}

void CEkWebReaderManagerReplyWatcher::webRequest_error(QNetworkReply* reply,
                                                       QNetworkReply::NetworkError code)
{
    m_manager->onReplyError(reply, int(code));
}

void CEkWebReaderManagerReplyWatcher::webRequest_finished(QNetworkReply* reply)
{
    m_manager->onReplyFinished(reply);
}
