#include "app/browser/http/KSHTTPSynchronization.h"

#include "app/browser/http/KSDownloadFile.h"
#include "app/browser/http/KSHttpTaskParameter.h"
#include "app/browser/http/KSUrlText.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTimer>

namespace {
const char kSessionCookie[] = "JSESSIONID";
constexpr int kServerErrorStatus = 500;
constexpr qint64 kDownloadBufferSize = 4 << 20;
} // namespace

CKSHTTPSynchronization::CKSHTTPSynchronization(QObject* parent)
    : QObject(parent),
      m_manager(new QNetworkAccessManager(this)),
      m_timer(new QTimer(this)),
      m_loop(new QEventLoop(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CKSHTTPSynchronization::slotTimeOut);
    connect(m_manager, &QNetworkAccessManager::finished, this,
            &CKSHTTPSynchronization::slotReplyFinished);
}

CKSHTTPSynchronization::~CKSHTTPSynchronization()
{
    m_timer->stop();
    if (m_reply) {
        m_ended = true;
        m_reply->abort();
    }
}

CKSHttpTaskResponse* CKSHTTPSynchronization::exec()
{
    if (!m_task)
        return nullptr;
    sendRequest();
    return m_task->response();
}

bool CKSHTTPSynchronization::sendRequest()
{
    if (!m_task || m_task->name.isEmpty() || m_task->kind == CKSHttpTaskParameter::KindNone ||
        m_task->url.isEmpty())
        return false;
    m_ended = false;

    const QUrl url(m_task->url);
    QNetworkRequest request(url);
    m_timer->setInterval(m_task->timeout);
    for (const auto& header : m_task->rawHeaders)
        request.setRawHeader(header.first.toLocal8Bit(), header.second.toLocal8Bit());
    if (!m_task->cookieValue.isEmpty()) {
        QNetworkCookieJar* jar = m_manager->cookieJar();
        QList<QNetworkCookie> cookies = jar->cookiesForUrl(url);
        const QNetworkCookie session(kSessionCookie, m_task->cookieValue.toUtf8());
        cookies.append(session);
        jar->setCookiesFromUrl(cookies, url);
        jar->insertCookie(session);
    }

    QString errorText;
    m_reply = issueRequest(request, errorText);
    if (!m_reply || m_reply->error() != QNetworkReply::NoError) {
        if (m_reply) {
            errorText = KSRedactUrl(m_reply->errorString(), url);
            m_ended = true;
            m_reply->abort();
            m_reply->deleteLater();
            m_reply = nullptr;
        }
        m_download.reset();
        fillResponse(false, errorText);
        return false;
    }
    m_timer->start();
    m_loop->exec(QEventLoop::ExcludeUserInputEvents);
    return true;
}

QNetworkReply* CKSHTTPSynchronization::issueRequest(QNetworkRequest& request, QString& errorText)
{
    if (!KSIsWebScheme(request.url())) {
        errorText = QStringLiteral("Unsupported address scheme: ") + request.url().scheme();
        return nullptr;
    }
    switch (m_task->kind) {
    case CKSHttpTaskParameter::KindPostForm:
        if (!m_task->multiPart())
            return nullptr;
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded"));
        return m_manager->post(request, m_task->multiPart());
    case CKSHttpTaskParameter::KindGet:
        return m_manager->get(request);
    case CKSHttpTaskParameter::KindPostJson: {
        const QString text = m_task->jsonText();
        if (text.isNull())
            return nullptr;
        return m_manager->post(request, text.toUtf8());
    }
    case CKSHttpTaskParameter::KindDownload: {
        if (m_task->filePath.isEmpty())
            return nullptr;
        m_download = std::make_unique<CKSDownloadFile>(m_task->filePath);
        if (!m_download->open()) {
            errorText = m_download->errorText();
            return nullptr;
        }
        QNetworkReply* reply = m_manager->get(request);
        // The network thread pauses while this much waits to be written, so
        // a large package never sits in memory as a whole.
        reply->setReadBufferSize(kDownloadBufferSize);
        connect(reply, &QNetworkReply::downloadProgress, this,
                &CKSHTTPSynchronization::slotDownloadProgress);
        connect(reply, &QNetworkReply::readyRead, this, &CKSHTTPSynchronization::slotReadyRead);
        return reply;
    }
    default:
        return nullptr;
    }
}

void CKSHTTPSynchronization::cancel()
{
    if (m_reply && !m_ended)
        endWithFailure(QString::fromLatin1(kKSTransferCancelledText));
}

void CKSHTTPSynchronization::slotDownloadProgress(qint64 nReceivedBytes, qint64 nTotalBytes)
{
    // A download times out only after a whole interval without data.
    if (!m_ended)
        m_timer->start();
    emit signalDownloadProgress(nReceivedBytes, nTotalBytes);
}

void CKSHTTPSynchronization::slotReadyRead()
{
    if (m_ended || !m_reply || !m_download)
        return;
    if (m_reply->error() == QNetworkReply::NoError && !m_download->append(*m_reply))
        endWithFailure(m_download->errorText());
}

void CKSHTTPSynchronization::slotReplyFinished(QNetworkReply* pReply)
{
    m_timer->stop();
    if (pReply)
        pReply->deleteLater();
    if (pReply != m_reply || m_ended) {
        // The end of an exchange that a timeout or cancel already settled.
        m_loop->quit();
        return;
    }
    m_reply = nullptr;
    m_ended = true;
    recordAnswer(pReply);
    m_manager->clearAccessCache();
    m_loop->quit();
}

void CKSHTTPSynchronization::recordAnswer(QNetworkReply* reply)
{
    if (!m_task)
        return;
    if (!reply) {
        fillResponse(false, QStringLiteral("unknow error！"));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        fillResponse(false, status == kServerErrorStatus
                                ? QStringLiteral("Server internal error")
                                : KSRedactUrl(reply->errorString(), reply->url()));
        m_download.reset();
        return;
    }
    if (m_task->kind == CKSHttpTaskParameter::KindDownload) {
        const bool saved = m_download && m_download->append(*reply) && m_download->commit();
        const QString errorText = m_download ? m_download->errorText() : QString();
        m_download.reset();
        if (!saved) {
            fillResponse(false, errorText);
            return;
        }
    } else {
        m_task->response()->body = QString::fromUtf8(reply->readAll());
    }
    fillResponse(true, QString());
    for (const QNetworkCookie& cookie : m_manager->cookieJar()->cookiesForUrl(reply->url())) {
        if (cookie.name() == kSessionCookie) {
            m_task->response()->cookieValue = QString::fromUtf8(cookie.value());
            break;
        }
    }
}

void CKSHTTPSynchronization::slotTimeOut()
{
    if (m_ended)
        return;
    endWithFailure(QStringLiteral("Timed out with the server connection!"));
}

void CKSHTTPSynchronization::endWithFailure(const QString& errorText)
{
    m_timer->stop();
    m_ended = true;
    m_download.reset();
    fillResponse(false, errorText);
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (reply) {
        reply->abort();
        reply->deleteLater();
    }
    m_manager->clearAccessCache();
    m_loop->quit();
}

void CKSHTTPSynchronization::fillResponse(bool success, const QString& errorText)
{
    if (!m_task)
        return;
    CKSHttpTaskResponse* response = m_task->response();
    response->success = success;
    response->taskName = m_task->name;
    response->kind = m_task->kind;
    response->errorText = errorText;
}

#include "moc_KSHTTPSynchronization.cpp"
