// Sending, folding, withdrawing and aborting the manager's GET requests
// (GUI thread).
#include "engine/media/web/EkWebReaderManager.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkDir.h"
#include "engine/media/web/EkWebAVFileInfo.h"
#include "engine/media/web/EkWebReaderManagerReplyWatcher.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <vector>

namespace {

// Counts the characters after the dot, so the size check in sliceExtension adds one for the dot
// itself.
constexpr int kMaxExtensionLength = 8;

// Accepts ASCII only. Path separators, "%" and accented letters all fail, which sends an asset
// identity to the digest branch and drops an extension.
bool isNameChar(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u'_' || unit == u'-';
}

// The asset's folder name: the identity itself when it is a plain name,
// else a digest of it, so that no identity reaches outside the footage
// folder.
CEkString assetFolderName(const CEkString& assetUuid)
{
    // "." and ".." consist of allowed characters, so the loop below would let them through as
    // folder names; they have to be ruled out by hand.
    bool plain = assetUuid != CEkString(".") && assetUuid != CEkString("..");
    for (int i = 0; plain && i < assetUuid.size(); ++i)
        plain = isNameChar(assetUuid.at(i).unicode());
    if (plain)
        return assetUuid;
    const QByteArray digest =
        QCryptographicHash::hash(assetUuid.toUtf8().toQByteArray(), QCryptographicHash::Sha1);
    return CEkString::fromQString(QString::fromLatin1(digest.toHex()));
}

// The URL's extension from its last "." (cut at a "?"), kept only when it is
// a short alphanumeric one.
CEkString sliceExtension(const CEkString& url)
{
    // "clip.mp4?x=1" is first cut to ".mp4?x=1" and then to ".mp4". When the last dot belongs to a
    // host name or folder, the rest holds a "/" and the loop below turns it down.
    const int dot = url.lastIndexOf(CEkChar(u'.'));
    if (dot < 0)
        return CEkString();
    CEkString extension = url.mid(dot);
    const int query = extension.indexOf(CEkChar(u'?'));
    if (query >= 0)
        extension = extension.left(query);
    if (extension.size() < 2 || extension.size() > kMaxExtensionLength + 1)
        return CEkString();
    for (int i = 1; i < extension.size(); ++i) {
        const char16_t unit = extension.at(i).unicode();
        if (!isNameChar(unit) || unit == u'.' || unit == u'_' || unit == u'-')
            return CEkString();
    }
    return extension;
}

// postRequest sends 0 for a demand and 1 for a prefetch, so data that a reader waits for goes
// ahead of data fetched in advance.
QNetworkRequest::Priority requestPriority(int32_t priority)
{
    switch (priority) {
    case 0:
        return QNetworkRequest::HighPriority;
    case 1:
        return QNetworkRequest::NormalPriority;
    default:
        return QNetworkRequest::LowPriority;
    }
}

} // namespace

// Matching by address is sound because a record holds a counted reference to its reader: the
// address cannot pass to another reader while the request is pending.
SEkWebRequest* CEkWebReaderManager::findPending(const CEkBaseWebReader* reader, int32_t index) const
{
    for (SEkWebRequest* record : m_pending) {
        if (record->reader.get() == reader && record->index == index)
            return record;
    }
    return nullptr;
}

// The index must be valid, since it is used unchecked on the segment table; sendRequest tests it
// first. An empty result means that the slice has no acceptable place, and sendRequest then starts
// no GET.
CEkString CEkWebReaderManager::slicePath(const CEkSliceFilesWebReader& reader, int32_t index) const
{
    const CEkString& url = reader.playlist().segments[size_t(index)].url;
    const CEkString path = CEkString("%1/%2/slice-%3%4")
                               .arg(m_footageDirectory)
                               .arg(assetFolderName(reader.playlist().assetUuid))
                               .arg(index)
                               .arg(sliceExtension(url));
    // Names are plain by construction; the check keeps it so.
    if (!CEkDir::cleanPath(path).startsWith(m_footageDirectory + CEkString("/")))
        return CEkString();
    return path;
}

// Ends in one of three ways: the request joins a pending GET, the readers are woken because there
// is nothing to fetch, or a new GET starts. The wake matters in the second case, since a caller
// may already be waiting on the completion counter.
void CEkWebReaderManager::sendRequest(const CEkCountedRef<CEkBaseWebReader>& reader, int32_t index,
                                      int32_t priority, bool prefetch)
{
    if (SEkWebRequest* pending = findPending(reader.get(), index)) {
        // One GET serves every reader asking for the same data.
        const auto at = std::find(m_pending.begin(), m_pending.end(), pending);
        // Moving the record to the back marks it as the newest work, because abortIdleRequests
        // picks its victims from the front. The running GET keeps the priority it was started
        // with.
        m_pending.erase(at);
        m_pending.push_back(pending);
        ++(prefetch ? pending->prefetchCount : pending->demandCount);
        return;
    }
    // Owned here until the record joins m_pending, so the early returns below free it.
    std::unique_ptr<SEkWebRequest> record(new SEkWebRequest);
    int64_t rangeFirst = -1;
    int64_t rangeLast = -1;
    if (reader->type() == CEkBaseWebReader::Region) {
        auto* region = static_cast<CEkRegionWebReader*>(reader.get());
        // A request posted before the block was stored or refused is stale
        // by now: its reader only needs to look again.
        if (region->validIndex(index) && (region->hasBlock(index) || region->blockRefused(index))) {
            wakeReaders();
            return;
        }
        record->url = region->url();
        // Both ends of the range are inclusive. For a resource of 2500000 bytes, block 2 starts at
        // 2097152 and ends at min(2500000, 3145728) - 1 = 2499999.
        rangeFirst = int64_t(index) * region->blockSize();
        rangeLast = std::min(region->totalSize(), rangeFirst + region->blockSize()) - 1;
    }
    else {
        auto* slices = static_cast<CEkSliceFilesWebReader*>(reader.get());
        if (slices->isSliceReady(index) || !slices->validIndex(index)) {
            wakeReaders();
            return;
        }
        record->url = slices->playlist().segments[size_t(index)].url;
        record->localPath = slicePath(*slices, index);
        if (record->localPath.isEmpty() || sliceKnown(record->localPath)) {
            wakeReaders();
            return;
        }
    }
    record->manager = this;
    record->reader = reader;
    record->index = index;
    (prefetch ? record->prefetchCount : record->demandCount) = 1;
    startGet(record.get(), priority, rangeFirst, rangeLast);
    m_pending.push_back(record.release());
    // Runs after the new record is in the list, so that it counts as one of the two requests that
    // stay. It has a count of 1 itself and cannot be chosen as idle.
    abortIdleRequests();
}

bool CEkWebReaderManager::sliceKnown(const CEkString& localPath)
{
    return m_downloadedSlices.count(localPath) != 0;
}

// A negative rangeFirst asks for the whole resource. The record must outlive the reply's signals,
// since the lambdas below keep a plain pointer to it.
void CEkWebReaderManager::startGet(SEkWebRequest* record, int32_t priority, int64_t rangeFirst,
                                   int64_t rangeLast)
{
    QNetworkRequest request(QUrl(record->url.toQString()));
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setPriority(requestPriority(priority));
    request.setSslConfiguration(m_sslConfiguration);
    if (rangeFirst >= 0) {
        request.setRawHeader("Range", QByteArray("bytes=") +
                                          QByteArray::number(qint64(rangeFirst)) + "-" +
                                          QByteArray::number(qint64(rangeLast)));
    }
    record->reply = network().get(request);
    // The watcher passes on only the reply, so this property leads from a reply back to its
    // record.
    record->reply->setProperty("web-request", QVariant::fromValue(static_cast<void*>(record)));
    // As a child of the reply, the timer is destroyed together with it.
    record->stallTimer = new QTimer(record->reply);
    record->stallTimer->setSingleShot(true);
    record->stallTimer->setInterval(m_transferTimeoutMsecs);
    QObject::connect(record->stallTimer, &QTimer::timeout, record->reply, [record] {
        // Set before the abort, because abort() emits the reply's signals at once and their
        // handlers can then tell a stall from other errors.
        record->timedOut = true;
        record->reply->abort();
    });
    // Each sign of progress restarts the timer, so it limits the silence between two pieces of
    // data and not the whole transfer. A slow but steady download is never cut off by it.
    QObject::connect(record->reply, &QNetworkReply::downloadProgress, record->stallTimer,
                     [record] { record->stallTimer->start(); });
    record->stallTimer->start();
    m_watcher->watch(record->reply);
}

void CEkWebReaderManager::withdrawDemand(CEkBaseWebReader* reader, int32_t index)
{
    // No record means that the request is no longer pending, so there is nothing to take back.
    SEkWebRequest* record = findPending(reader, index);
    if (!record)
        return;
    // With two demands on one GET, the first withdrawal leaves 1 and the GET goes on; the second
    // leaves 0, and only a prefetch count can then keep it from being idle.
    if (--record->demandCount > 0)
        return;
    if (record->demandCount < 0) {
        ekCritical("Request counter of web request: %s goes below zero!",
                   record->url.toUtf8().constData());
    }
    abortIdleRequests();
}

// Aborts nothing by itself. Requests without a demand merely become idle, and the next
// abortIdleRequests may end them.
void CEkWebReaderManager::clearPrefetchCounts()
{
    for (SEkWebRequest* record : m_pending)
        record->prefetchCount = 0;
}

void CEkWebReaderManager::abortIdleRequests()
{
    // Also keeps the unsigned subtraction below from wrapping around.
    if (m_pending.size() <= 2)
        return;
    // At least two requests stay pending: the newest work is not starved by
    // aborting everything idle at once.
    const size_t wanted = m_pending.size() - 2;
    // Replies are gathered first and aborted afterwards: abort() emits finished at once, which
    // reaches the manager through the watcher and may change m_pending during the walk. With five
    // pending, at most three are taken, oldest first.
    std::vector<QNetworkReply*> idle;
    for (SEkWebRequest* record : m_pending) {
        if (idle.size() >= wanted)
            break;
        if (record->demandCount < 1 && record->prefetchCount < 1)
            idle.push_back(record->reply);
    }
    for (QNetworkReply* reply : idle)
        reply->abort();
}

// Neither the reply nor its stall timer may fire after this, as their lambdas hold the deleted
// pointer. A record that is not in the list is still deleted.
void CEkWebReaderManager::removeRequest(SEkWebRequest* record)
{
    const auto at = std::find(m_pending.begin(), m_pending.end(), record);
    if (at != m_pending.end())
        m_pending.erase(at);
    delete record;
}
