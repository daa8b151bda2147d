#pragma once

#include "app/browser/http/KSEffectInfo.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>
#include <QUrlQuery>

class CKSHttpTaskParameter;
class CKSHttpThreadManager;
namespace HTTP {
class CKSHTTPParameterOutputBase;
}

// The application's one client of the material centre. Login, list and
// download-address requests wait on the calling (GUI) thread; package and
// cover downloads run on the scheduler's workers and end in a finish signal.
class CKSHttpGetEffectManager : public QObject {
    Q_OBJECT
public:
    enum ListKind { ListAll = 0, ListAuthed = 1, ListPrivate = 2 };

    static CKSHttpGetEffectManager* instance();
    static void release();
    // A server is configured; without one every request returns false.
    static bool hasServer();

    bool login();
    bool getEffectInfos(const SKSEffectInfoQuery& query, QList<SKSEffectInfo>& items, int& total,
                        int listKind);
    bool getAssetbagUrl(const QString& uuid, QString& url);
    bool downloadAssetBag(const SKSEffectInfo& info);
    bool downloadCover(const SKSEffectInfo& info);

    static QUrlQuery loginQuery(const SKSLoginInfo& info);
    static QUrlQuery effectInfosQuery(const SKSEffectInfoQuery& query);
    static QUrlQuery assetbagUrlQuery(const SKSAssetbagUrlQuery& query);

    bool isLoggedIn() const { return m_loggedIn; }
    bool hasToken() const { return !m_token.isEmpty(); }
    QString lastError() const { return m_lastError; }
    QString coverDir() const { return m_coverDir; }
    QString packageDir() const { return m_packageDir; }

signals:
    void signalLoadAssetFinish(QString id, bool success);
    void signalloadAssetBagFinish(QString id, bool success);
    void signalStartWork();
    void signalStopWork();
    void signalExitWork();
    void signalAddTaskItem(CKSHttpTaskParameter* task);

private slots:
    void slotDownLoadBagResponse();
    void slotDownLoadCoverResponse();

private:
    CKSHttpGetEffectManager();
    ~CKSHttpGetEffectManager() override;

    // How a synchronous request ended; the client may be deleted while it
    // waits, and then nothing of it may be touched.
    enum class Exchange { Answered, Failed, ClientGone };
    // Runs the task on this thread: the body when answered, the error text
    // in `failure` when failed.
    Exchange exchange(CKSHttpTaskParameter& task, QString& body, QString& failure);
    Exchange getWithToken(const QString& name, const QString& url, QString& body,
                          QString& failure);
    // After an answer that did not parse: a rejected token logs in again,
    // any other refusal takes the envelope's message. False when the client
    // went away during that login.
    bool handleRefusedAnswer(const HTTP::CKSHTTPParameterOutputBase& output, QString& errorText);
    QString requestUrl(const QString& relativePath, const QUrlQuery& query) const;
    void queueDownload(CKSHttpTaskParameter* task, void (CKSHttpGetEffectManager::*slot)());
    CKSHttpTaskParameter* takeAnsweredTask(bool& success);

    QString m_token;
    SKSLoginInfo m_loginInfo;
    QString m_lastError;
    QString m_coverDir;
    QString m_packageDir;
    bool m_loggedIn = false;
    QString m_baseAddress;
    int m_timeoutMs = 0;
    CKSHttpThreadManager* m_threadManager = nullptr;
    QThread m_workThread;
    // Download tasks handed to the scheduler and not yet answered.
    QSet<CKSHttpTaskParameter*> m_pendingTasks;
};
