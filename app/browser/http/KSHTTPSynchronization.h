#pragma once

#include <QObject>
#include <QString>

#include <memory>

class CKSDownloadFile;
class CKSHttpTaskParameter;
struct CKSHttpTaskResponse;
class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

// Runs one task on the calling thread: issues its request and waits in a
// local event loop, user input excluded, until the answer, the timeout or a
// cancel ends the exchange. The reply never outlives the exchange.
class CKSHTTPSynchronization : public QObject {
    Q_OBJECT
public:
    explicit CKSHTTPSynchronization(QObject* parent = nullptr);
    ~CKSHTTPSynchronization() override;

    void setTask(CKSHttpTaskParameter* task) { m_task = task; }
    // The task's response once the exchange has ended; null without a task.
    CKSHttpTaskResponse* exec();
    // True when the exchange was started and waited for.
    bool sendRequest();

public slots:
    // Ends a running exchange as failed; other threads call it queued.
    void cancel();

signals:
    void signalDownloadProgress(qint64 nReceivedBytes, qint64 nTotalBytes);

private slots:
    void slotDownloadProgress(qint64 nReceivedBytes, qint64 nTotalBytes);
    void slotReadyRead();
    void slotReplyFinished(QNetworkReply* pReply);
    void slotTimeOut();

private:
    QNetworkReply* issueRequest(QNetworkRequest& request, QString& errorText);
    void recordAnswer(QNetworkReply* reply);
    void endWithFailure(const QString& errorText);
    void fillResponse(bool success, const QString& errorText);

    QNetworkAccessManager* m_manager;
    QTimer* m_timer;
    QEventLoop* m_loop;
    CKSHttpTaskParameter* m_task = nullptr;
    QNetworkReply* m_reply = nullptr;
    std::unique_ptr<CKSDownloadFile> m_download;
    bool m_ended = false;
};
