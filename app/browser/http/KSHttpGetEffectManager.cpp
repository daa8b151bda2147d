#include "app/browser/http/KSHttpGetEffectManager.h"

#include "app/browser/http/KSHTTPParameterOutput.h"
#include "app/browser/http/KSHTTPSynchronization.h"
#include "app/browser/http/KSHttpTaskParameter.h"
#include "app/browser/http/KSHttpThreadManager.h"
#include "app/browser/http/KSMaterialCentreSettings.h"
#include "app/browser/http/KSTextEncryption.h"
#include "app/browser/http/KSUrlText.h"

#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

namespace {

CKSHttpGetEffectManager* s_client = nullptr;

constexpr int kDownloadWorkers = 20;
constexpr int kTokenRejected = -2;
const char kPackageSuffix[] = ".zip";
const char kNoServerText[] = "No material centre server is configured.";

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void addOptional(QUrlQuery& query, const char* key, int value)
{
    if (value != -1)
        KSAddEncodedQueryItem(query, QLatin1String(key), QString::number(value));
}

} // namespace

CKSHttpGetEffectManager* CKSHttpGetEffectManager::instance()
{
    if (!s_client)
        s_client = new CKSHttpGetEffectManager;
    return s_client;
}

void CKSHttpGetEffectManager::release()
{
    CKSHttpGetEffectManager* client = s_client;
    s_client = nullptr;
    delete client;
}

bool CKSHttpGetEffectManager::hasServer()
{
    return SKSMaterialCentreSettings::load().hasServer();
}

CKSHttpGetEffectManager::CKSHttpGetEffectManager()
{
    registerHttpTaskMetaType();
    const SKSMaterialCentreSettings settings = SKSMaterialCentreSettings::load();
    m_baseAddress = settings.baseAddress;
    m_timeoutMs = settings.timeoutMs;
    // Only the encrypted form of the password is kept.
    m_loginInfo.loginName = settings.loginName;
    m_loginInfo.password = EncryptText(settings.password, settings.passwordKey);
    m_loginInfo.appId = settings.appId;
    m_loginInfo.isSubAccount = false;
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    m_coverDir = dataDir + QStringLiteral("/Catch/image/");
    m_packageDir = dataDir + QStringLiteral("/Catch/effect/");

    m_threadManager = CKSHttpThreadManager::instance();
    m_threadManager->setWorkerCount(kDownloadWorkers);
    m_threadManager->createWorkers();
    connect(this, &CKSHttpGetEffectManager::signalStartWork, m_threadManager,
            &CKSHttpThreadManager::run);
    connect(this, &CKSHttpGetEffectManager::signalStopWork, m_threadManager,
            &CKSHttpThreadManager::stop);
    // Blocking: the scheduler has cancelled everything once the emit returns.
    connect(this, &CKSHttpGetEffectManager::signalExitWork, m_threadManager,
            &CKSHttpThreadManager::exit, Qt::BlockingQueuedConnection);
    connect(this, &CKSHttpGetEffectManager::signalAddTaskItem, m_threadManager,
            &CKSHttpThreadManager::addTask);
    connect(&m_workThread, &QThread::started, m_threadManager, &CKSHttpThreadManager::run);
    connect(&m_workThread, &QThread::finished, m_threadManager, &QObject::deleteLater);
    m_threadManager->moveToThread(&m_workThread);
    m_workThread.setObjectName(QStringLiteral("KSDownloads"));
    m_workThread.start(QThread::InheritPriority);
}

CKSHttpGetEffectManager::~CKSHttpGetEffectManager()
{
    emit signalExitWork();
    m_workThread.quit();
    m_workThread.wait();
    m_threadManager = nullptr;
    // Tasks whose answers can no longer reach this client.
    qDeleteAll(m_pendingTasks);
}

QString CKSHttpGetEffectManager::requestUrl(const QString& relativePath,
                                            const QUrlQuery& query) const
{
    QUrl url(m_baseAddress + relativePath);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

CKSHttpGetEffectManager::Exchange CKSHttpGetEffectManager::exchange(CKSHttpTaskParameter& task,
                                                                    QString& body,
                                                                    QString& failure)
{
    task.timeout = m_timeoutMs;
    const QPointer<CKSHttpGetEffectManager> alive(this);
    CKSHTTPSynchronization executor;
    executor.setTask(&task);
    const CKSHttpTaskResponse* response = executor.exec();
    if (!alive)
        return Exchange::ClientGone;
    if (!response->success) {
        failure = response->errorText;
        return Exchange::Failed;
    }
    body = response->body;
    return Exchange::Answered;
}

CKSHttpGetEffectManager::Exchange CKSHttpGetEffectManager::getWithToken(const QString& name,
                                                                        const QString& url,
                                                                        QString& body,
                                                                        QString& failure)
{
    CKSHttpTaskParameter task;
    task.name = name;
    task.kind = CKSHttpTaskParameter::KindGet;
    task.url = url;
    task.addRawHeader(QStringLiteral("token"), m_token);
    return exchange(task, body, failure);
}

bool CKSHttpGetEffectManager::login()
{
    if (m_baseAddress.isEmpty()) {
        m_loggedIn = false;
        return false;
    }
    CKSHttpTaskParameter task;
    task.name = QStringLiteral("userLogin");
    task.kind = CKSHttpTaskParameter::KindPostForm;
    task.createMultiPart();
    task.url = requestUrl(QStringLiteral("materialcenter/kestrel/user/login"),
                          loginQuery(m_loginInfo));

    QString body;
    QString failure;
    const Exchange outcome = exchange(task, body, failure);
    if (outcome == Exchange::ClientGone)
        return false;
    QString errorText = QStringLiteral("login failed!");
    bool success = false;
    if (outcome == Exchange::Answered) {
        HTTP::CKSHTTPLoginOutput output;
        success = output.parse(body);
        if (success)
            m_token = output.token();
        else
            errorText = QStringLiteral("login analysis failed:") + output.message();
    } else {
        errorText = QStringLiteral("login failed:") + failure;
    }
    if (!success)
        qDebug().noquote() << errorText;
    m_loggedIn = success;
    return success;
}

bool CKSHttpGetEffectManager::getEffectInfos(const SKSEffectInfoQuery& query,
                                             QList<SKSEffectInfo>& items, int& total,
                                             int listKind)
{
    static const char* const listPaths[] = {"materialcenter/kestrel/material/listAll",
                                            "materialcenter/kestrel/material/listAuthed",
                                            "materialcenter/kestrel/material/listPrivate"};
    items.clear();
    if (query.pageNum < 1 || query.pageSize < 1 || query.type < 1 || listKind < ListAll ||
        listKind > ListPrivate) {
        m_lastError = QStringLiteral("getEffectInfos param inVailed!");
        return false;
    }
    if (m_baseAddress.isEmpty()) {
        m_lastError = QString::fromLatin1(kNoServerText);
        return false;
    }
    const QString url = requestUrl(QLatin1String(listPaths[listKind]), effectInfosQuery(query));
    QString body;
    QString failure;
    const Exchange outcome = getWithToken(url, url, body, failure);
    if (outcome == Exchange::ClientGone)
        return false;
    QString errorText = QStringLiteral("get EffectInfos failed！");
    if (outcome == Exchange::Answered) {
        HTTP::CKSHTTPGetEffectInfoOutput output;
        output.setCoverDir(m_coverDir);
        output.setPackageDir(m_packageDir);
        output.setPackageSuffix(QLatin1String(kPackageSuffix));
        QDir().mkpath(m_coverDir);
        QDir().mkpath(m_packageDir);
        if (output.parse(body)) {
            items = output.elements();
            total = output.total();
            return true;
        }
        if (!handleRefusedAnswer(output, errorText))
            return false;
    } else {
        errorText += failure;
    }
    m_lastError = errorText;
    return false;
}

bool CKSHttpGetEffectManager::getAssetbagUrl(const QString& uuid, QString& url)
{
    if (m_baseAddress.isEmpty())
        return false;
    SKSAssetbagUrlQuery query;
    query.uuid = uuid;
    QString body;
    QString failure;
    const Exchange outcome = getWithToken(
        uuid, requestUrl(QStringLiteral("materialcenter/material/download"), assetbagUrlQuery(query)),
        body, failure);
    if (outcome == Exchange::ClientGone)
        return false;
    QString errorText = QStringLiteral("getAssetbagUrl failed！");
    if (outcome == Exchange::Answered) {
        HTTP::CKSHTTPGetAssetbagUrlOutput output;
        if (output.parse(body)) {
            url = output.url();
            return true;
        }
        if (!handleRefusedAnswer(output, errorText))
            return false;
    } else {
        errorText += failure;
    }
    qDebug().noquote() << errorText;
    return false;
}

bool CKSHttpGetEffectManager::handleRefusedAnswer(const HTTP::CKSHTTPParameterOutputBase& output,
                                                  QString& errorText)
{
    if (output.code() != kTokenRejected) {
        errorText = QStringLiteral("get EffectInfos JSON parsing failed：") + output.message();
        return true;
    }
    // The caller asks again once logged in; the request is not repeated.
    const QPointer<CKSHttpGetEffectManager> alive(this);
    login();
    return !alive.isNull();
}

bool CKSHttpGetEffectManager::downloadAssetBag(const SKSEffectInfo& info)
{
    QString url;
    if (!getAssetbagUrl(info.id, url))
        return false;
    auto* task = new CKSHttpTaskParameter;
    task->name = info.id;
    task->kind = CKSHttpTaskParameter::KindDownload;
    task->url = url;
    task->filePath = info.packagePath;
    queueDownload(task, &CKSHttpGetEffectManager::slotDownLoadBagResponse);
    return true;
}

bool CKSHttpGetEffectManager::downloadCover(const SKSEffectInfo& info)
{
    auto* task = new CKSHttpTaskParameter;
    task->name = info.id;
    task->kind = CKSHttpTaskParameter::KindDownload;
    task->url = info.coverUrl;
    task->filePath = info.coverPath;
    queueDownload(task, &CKSHttpGetEffectManager::slotDownLoadCoverResponse);
    return true;
}

void CKSHttpGetEffectManager::queueDownload(CKSHttpTaskParameter* task,
                                            void (CKSHttpGetEffectManager::*slot)())
{
    task->timeout = m_timeoutMs;
    m_pendingTasks.insert(task);
    connect(task, &CKSHttpTaskParameter::signalTaskResponse, this, slot);
    emit signalAddTaskItem(task);
}

CKSHttpTaskParameter* CKSHttpGetEffectManager::takeAnsweredTask(bool& success)
{
    auto* task = qobject_cast<CKSHttpTaskParameter*>(sender());
    if (!task || !m_pendingTasks.remove(task))
        return nullptr;
    success = task->response() && task->response()->success;
    task->deleteLater();
    return task;
}

void CKSHttpGetEffectManager::slotDownLoadBagResponse()
{
    bool success = false;
    if (CKSHttpTaskParameter* task = takeAnsweredTask(success))
        emit signalloadAssetBagFinish(task->name, success);
}

void CKSHttpGetEffectManager::slotDownLoadCoverResponse()
{
    bool success = false;
    CKSHttpTaskParameter* task = takeAnsweredTask(success);
    if (!task)
        return;
    emit signalLoadAssetFinish(task->name, success);
    if (!success)
        qDebug().noquote() << "load cover failed url:" << KSUrlForLog(QUrl(task->url));
}

QUrlQuery CKSHttpGetEffectManager::loginQuery(const SKSLoginInfo& info)
{
    QUrlQuery query;
    KSAddEncodedQueryItem(query, QStringLiteral("loginName"), info.loginName);
    KSAddEncodedQueryItem(query, QStringLiteral("password"), info.password);
    KSAddEncodedQueryItem(query, QStringLiteral("appId"), info.appId);
    KSAddEncodedQueryItem(query, QStringLiteral("isSubAccount"), boolText(info.isSubAccount));
    return query;
}

QUrlQuery CKSHttpGetEffectManager::effectInfosQuery(const SKSEffectInfoQuery& info)
{
    QUrlQuery query;
    KSAddEncodedQueryItem(query, QStringLiteral("pageNum"), QString::number(info.pageNum));
    KSAddEncodedQueryItem(query, QStringLiteral("pageSize"), QString::number(info.pageSize));
    KSAddEncodedQueryItem(query, QStringLiteral("type"), QString::number(info.type));
    addOptional(query, "category", info.category);
    addOptional(query, "kind", info.kind);
    addOptional(query, "ratioFlag", info.ratioFlag);
    addOptional(query, "ratio", info.ratio);
    if (!info.keyword.isEmpty())
        KSAddEncodedQueryItem(query, QStringLiteral("keyword"), info.keyword);
    if (!info.sdkVersion.isEmpty())
        KSAddEncodedQueryItem(query, QStringLiteral("sdkVerskon"), info.sdkVersion);
    return query;
}

QUrlQuery CKSHttpGetEffectManager::assetbagUrlQuery(const SKSAssetbagUrlQuery& info)
{
    QUrlQuery query;
    KSAddEncodedQueryItem(query, QStringLiteral("uuid"), info.uuid);
    addOptional(query, "version", info.version);
    KSAddEncodedQueryItem(query, QStringLiteral("isPublic"), boolText(info.isPublic));
    KSAddEncodedQueryItem(query, QStringLiteral("needAuth"), boolText(info.needAuth));
    return query;
}

#include "moc_KSHttpGetEffectManager.cpp"
