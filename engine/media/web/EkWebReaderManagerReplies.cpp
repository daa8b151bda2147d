// What the manager does with finished GETs: region blocks into memory,
// slices into the footage cache, failures into a later retry (GUI thread).
#include "engine/media/web/EkWebReaderManager.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkMakePath.h"
#include "engine/media/web/EkWebReaderManagerReplyWatcher.h"

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

constexpr int kCancelledError = QNetworkReply::OperationCanceledError;

// Stamps of stored slices not read yet: above every clock stamp, so such
// slices are trimmed after the ones that were read.
int64_t EkNextDownloadStamp()
{
    static std::atomic<int64_t> counter{0x3FFFFFFFFFFFFFFF};
    return ++counter;
}

SEkWebRequest* requestOf(QNetworkReply* reply)
{
    return static_cast<SEkWebRequest*>(reply->property("web-request").value<void*>());
}

// The first byte an answer holds: the start of its "Content-Range", else 0.
int64_t answerStart(QNetworkReply* reply, int64_t* length)
{
    const QByteArray range = reply->rawHeader("Content-Range");
    if (!range.startsWith("bytes "))
        return 0;
    const QList<QByteArray> bounds = range.mid(6).split('/').front().split('-');
    if (bounds.size() != 2)
        return 0;
    *length = bounds[1].toLongLong() - bounds[0].toLongLong() + 1;
    return bounds[0].toLongLong();
}

// Reads what the reply holds straight onto the end of `body`.
void appendAvailable(QNetworkReply* reply, CEkByteArray* body)
{
    const int64_t available = reply->bytesAvailable();
    if (available <= 0)
        return;
    const int held = body->size();
    body->resize(held + int(available));
    const int64_t got = reply->read(body->data() + held, available);
    body->resize(held + int(std::max<int64_t>(0, got)));
}

} // namespace

void CEkWebReaderManager::onReplyData(QNetworkReply* reply)
{
    SEkWebRequest* record = requestOf(reply);
    if (!record || !record->localPath.isEmpty() || record->bodyComplete)
        return;
    auto* region = static_cast<CEkRegionWebReader*>(record->reader.get());
    const int64_t askedEnd =
        std::min(region->totalSize(), int64_t(record->index + 1) * region->blockSize());
    // The body gathers in one block of the asked size: the block is then
    // stored as it is, without a copy per arriving piece.
    if (record->body.isEmpty())
        record->body.reserve(int(region->blockLength(record->index)));
    appendAvailable(reply, &record->body);
    int64_t length = 0;
    const int64_t start = answerStart(reply, &length);
    // A body running a block past the range (a server ignoring "Range")
    // is cut at the range's end and the rest of the transfer dropped.
    if (start + int64_t(record->body.size()) > askedEnd + region->blockSize()) {
        record->body.truncate(int(std::max<int64_t>(0, askedEnd - start)));
        record->bodyComplete = true;
        // Not from inside the reply's own signal: the transfer is torn down
        // once control is back in the event loop.
        QMetaObject::invokeMethod(reply, "abort", Qt::QueuedConnection);
    }
}

void CEkWebReaderManager::onReplyError(QNetworkReply* reply, int code)
{
    SEkWebRequest* record = requestOf(reply);
    if (code == kCancelledError && !(record && record->timedOut))
        return;
    ekCritical("Error occurred during web video slice GET request! error code=%d.", code);
}

void CEkWebReaderManager::onReplyFinished(QNetworkReply* reply)
{
    m_watcher->unwatch(reply);
    reply->deleteLater();
    SEkWebRequest* record = requestOf(reply);
    if (!record) {
        ekCritical("Failed to get web request from a network reply!");
        return;
    }
    record->stallTimer->stop();
    if (reply->error() != QNetworkReply::NoError && !record->bodyComplete) {
        if (reply->error() == kCancelledError && !record->timedOut) {
            removeRequest(record);
            return;
        }
        failRequest(record);
        return;
    }
    if (record->localPath.isEmpty())
        finishRegionAnswer(record);
    else
        finishSliceAnswer(record);
}

void CEkWebReaderManager::failRequest(SEkWebRequest* record)
{
    // The manager never resends: waiting readers wake later and ask again.
    removeRequest(record);
    scheduleRetryWake();
}

void CEkWebReaderManager::finishRegionAnswer(SEkWebRequest* record)
{
    QNetworkReply* reply = record->reply;
    if (!record->bodyComplete)
        appendAvailable(reply, &record->body);
    record->reply = nullptr;
    if (record->body.isEmpty()) {
        // Nothing to store: a wake-up now would only resend at once.
        qWarning("Encounter empty slice data!");
        failRequest(record);
        return;
    }
    auto* region = static_cast<CEkRegionWebReader*>(record->reader.get());
    int64_t length = record->body.size();
    const int64_t start = answerStart(reply, &length);
    // Only the asked block is kept, and only what the body really holds.
    const int64_t first = int64_t(record->index) * region->blockSize();
    const int64_t end = std::min(start + length, first + region->blockLength(record->index));
    region->storeAnswer(start, record->body, first, end);
    if (!region->hasBlock(record->index))
        region->noteBadAnswer(record->index);
    wakeReaders();
    removeRequest(record);
}

void CEkWebReaderManager::finishSliceAnswer(SEkWebRequest* record)
{
    const CEkByteArray body = CEkByteArray::fromQByteArray(record->reply->readAll());
    record->reply = nullptr;
    if (body.isEmpty()) {
        // A failed GET: waiting readers must not hang on it.
        ekWarning("Encounter empty slice data!");
        failRequest(record);
        return;
    }
    if (!storeSliceFile(record, body)) {
        removeRequest(record);
        wakeReaders();
        return;
    }
    auto* reader = static_cast<CEkSliceFilesWebReader*>(record->reader.get());
    bool stored = false;
    {
        std::unique_lock<std::shared_mutex> lock(reader->m_lock);
        if (reader->validIndex(record->index)) {
            CEkSliceFilesWebReader::Slice& slice = reader->m_slices[size_t(record->index)];
            if (slice.localPath.isEmpty()) {
                slice.localPath = record->localPath;
                slice.useStamp = EkNextDownloadStamp();
                stored = true;
            }
        }
    }
    if (stored)
        m_downloadedSlices.insert(record->localPath);
    wakeReaders();
    removeRequest(record);
    trimFootage();
}

bool CEkWebReaderManager::storeSliceFile(SEkWebRequest* record, const CEkByteArray& body)
{
    const CEkByteArray path = record->localPath.toUtf8();
    if (!EkMakeParentPath(record->localPath)) {
        ekCritical("Failed to make directory for slice file: %s", path.constData());
        return false;
    }
    CEkFile file(record->localPath);
    if (!file.open(CEkIODevice::WriteOnly)) {
        ekCritical("Failed to open slice file to write: %s", path.constData());
        return false;
    }
    if (file.write(body.constData(), body.size()) < body.size()) {
        ekCritical("Failed to write data to local slice file: %s", path.constData());
        file.close();
        file.remove();
        return false;
    }
    file.close();
    return true;
}

void CEkWebReaderManager::trimFootage()
{
    if (int32_t(m_downloadedSlices.size()) <= kFootageLimit)
        return;
    const int32_t toDelete = int32_t(m_downloadedSlices.size()) - kFootageTrimTarget;
    struct Candidate {
        int64_t stamp;
        CEkSliceFilesWebReader* reader;
        int32_t index;
    };
    std::vector<Candidate> candidates;
    {
        std::shared_lock<std::shared_mutex> readersLock(m_readersLock);
        for (const auto& entry : m_sliceReaders) {
            CEkSliceFilesWebReader* reader = entry.second.get();
            std::shared_lock<std::shared_mutex> lock(reader->m_lock);
            for (size_t i = 0; i < reader->m_slices.size(); ++i) {
                const CEkSliceFilesWebReader::Slice& slice = reader->m_slices[i];
                if (!slice.localPath.isEmpty() && slice.usageCount.load() == 0)
                    candidates.push_back(Candidate{slice.useStamp.load(), reader, int32_t(i)});
            }
        }
    }
    // Slices read at some time (clock stamps) go before slices never read
    // (download stamps, far larger), the earliest first in each group.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.stamp < b.stamp; });
    int32_t deleted = 0;
    for (const Candidate& candidate : candidates) {
        if (deleted >= toDelete)
            break;
        CEkString path;
        {
            std::unique_lock<std::shared_mutex> lock(candidate.reader->m_lock);
            CEkSliceFilesWebReader::Slice& slice =
                candidate.reader->m_slices[size_t(candidate.index)];
            if (slice.localPath.isEmpty() || slice.usageCount.load() >= 1)
                continue;
            path = slice.localPath;
            slice.localPath = CEkString();
        }
        CEkFile::remove(path);
        m_downloadedSlices.erase(path);
        ++deleted;
    }
}
