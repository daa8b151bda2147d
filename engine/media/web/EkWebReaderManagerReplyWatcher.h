#pragma once

#include <QNetworkReply>
#include <QObject>

class CEkWebReaderManager;

// The GUI-thread receiver of the network replies' signals; it hands each to
// its manager.
class CEkWebReaderManagerReplyWatcher : public QObject {
public:
    explicit CEkWebReaderManagerReplyWatcher(CEkWebReaderManager* manager) : m_manager(manager) {}

    // Connects the reply's data, error and finished signals.
    void watch(QNetworkReply* reply);
    void unwatch(QNetworkReply* reply);
    void webRequest_error(QNetworkReply* reply, QNetworkReply::NetworkError code);
    void webRequest_finished(QNetworkReply* reply);

private:
    CEkWebReaderManager* m_manager;
};
