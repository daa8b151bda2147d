// The manager's life, its readers and the waits of engine threads.
#include "engine/media/web/EkWebReaderManager.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkDir.h"
#include "engine/io/files/EkStandardLocations.h"
#include "engine/media/web/EkWebAVFileInfo.h"
#include "engine/media/web/EkWebManagerRegistry.h"
#include "engine/media/web/EkWebReaderManagerEvents.h"
#include "engine/media/web/EkWebReaderManagerReplyWatcher.h"

#include <QNetworkAccessManager>
#include <QSslCertificate>

// The footage directory is built from m_cacheRoot, so m_cacheRoot must stay declared before it in
// the class.
CEkWebReaderManager::CEkWebReaderManager(WaitingStatusSink waitingStatusSink)
    : m_waitingStatusSink(std::move(waitingStatusSink)),
      m_cacheRoot(EkWritableLocation(EkCacheLocation) + CEkString("/webasset")),
      m_footageDirectory(m_cacheRoot + CEkString("/footage")),
      m_sslConfiguration(QSslConfiguration::defaultConfiguration())
{
    ekDebug("Web video footage cache directory: %s", m_footageDirectory.toUtf8().constData());
    // Slice files never survive from one run to the next.
    CEkDir::removeRecursively(m_footageDirectory);
    m_watcher.reset(new CEkWebReaderManagerReplyWatcher(this));
    m_clock.start();
    EkWebManagerRegistry::enter(id(), this);
}

CEkWebReaderManager::~CEkWebReaderManager()
{
    // Leaving the registry comes first, so a retry timer that fires later finds no manager to
    // call.
    EkWebManagerRegistry::leave(id());
    while (!m_pending.empty()) {
        SEkWebRequest* front = m_pending.front();
        // The abort finishes the reply at once, and its handling removes
        // the record; one whose body was already complete is removed here.
        front->bodyComplete = false;
        // With bodyComplete cleared, onReplyFinished sees a plain failure or cancel and drops the
        // record instead of storing a region block.
        front->reply->abort();
        if (!m_pending.empty() && m_pending.front() == front)
            removeRequest(front);
    }
    // Left to themselves, the members would go in reverse order of declaration, the watcher before
    // the network. These lines make the network go first.
    m_network.reset();
    m_watcher.reset();
}

QNetworkAccessManager& CEkWebReaderManager::network()
{
    // Qt's network access starts threads of its own (the bearer and DBus
    // watchers) that live as long as the process: an engine that never
    // reads a web address should not pay for them.
    if (!m_network)
        m_network.reset(new QNetworkAccessManager);
    // The pointer is made without a lock, and Qt ties the object to the thread that creates it, so
    // this must be called on the GUI thread.
    return *m_network;
}

bool CEkWebReaderManager::addCaCertificates(const CEkString& pemPath)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(pemPath.toQString());
    // An empty list means that no certificate could be read; the configuration is then unchanged.
    if (certificates.isEmpty())
        return false;
    m_sslConfiguration.addCaCertificates(certificates);
    return true;
}

CEkCountedRef<CEkSliceFilesWebReader>
CEkWebReaderManager::getSliceFilesReader(const CEkString& playlistPath)
{
    {
        std::shared_lock<std::shared_mutex> lock(m_readersLock);
        const auto found = m_sliceReaders.find(playlistPath);
        if (found != m_sliceReaders.end())
            return found->second;
    }
    // Parsing runs without the lock, so a slow playlist does not block lookups by other threads. A
    // failed or empty playlist is not registered, and the next call parses it again.
    std::unique_ptr<CEkWebAVFileInfo> playlist(CEkWebAVFileInfo::parse(playlistPath, false));
    if (!playlist || playlist->segments.empty())
        return {};
    auto reader = CEkCountedRef<CEkSliceFilesWebReader>::adopt(
        new CEkSliceFilesWebReader(this, std::move(playlist)));
    // If two threads parsed the same playlist, emplace keeps the first entry and both get that
    // reader; the second one is dropped.
    std::unique_lock<std::shared_mutex> lock(m_readersLock);
    // Another thread may have registered the same playlist meanwhile.
    return m_sliceReaders.emplace(playlistPath, reader).first->second;
}

CEkCountedRef<CEkRegionWebReader> CEkWebReaderManager::getRegionReader(const CEkString& url,
                                                                       int64_t totalSize)
{
    {
        std::shared_lock<std::shared_mutex> lock(m_readersLock);
        // The address alone is the key: totalSize counts only when the reader is first made, and a
        // reader found here keeps its earlier size.
        const auto found = m_regionReaders.find(url);
        if (found != m_regionReaders.end())
            return found->second;
    }
    auto reader =
        CEkCountedRef<CEkRegionWebReader>::adopt(new CEkRegionWebReader(this, url, totalSize));
    std::unique_lock<std::shared_mutex> lock(m_readersLock);
    return m_regionReaders.emplace(url, reader).first->second;
}

void CEkWebReaderManager::setAbortWaits(bool abort)
{
    std::lock_guard<std::mutex> lock(m_waitMutex);
    // The flag stays up until it is lowered, so waits begun meanwhile also end at once. Sleepers
    // need waking only on the change from false to true. Changing it under the mutex keeps a
    // waiter from missing it between its check and its sleep.
    const bool raised = abort && !m_abortWaits;
    m_abortWaits = abort;
    if (raised)
        m_waitCondition.notify_all();
}

void CEkWebReaderManager::setInterruptWaits(bool interrupt)
{
    std::lock_guard<std::mutex> lock(m_waitMutex);
    // Waits that are not interruptible wake too, find nothing changed for them and sleep again.
    const bool raised = interrupt && !m_interruptWaits;
    m_interruptWaits = interrupt;
    if (raised)
        m_waitCondition.notify_all();
}

bool CEkWebReaderManager::abortWaits() const
{
    std::lock_guard<std::mutex> lock(m_waitMutex);
    return m_abortWaits;
}

void CEkWebReaderManager::clearPrefetchInterest()
{
    postEvent(this, new CEkEvent(ClearPrefetchInterestEvent));
}

void CEkWebReaderManager::beginWaiting(int32_t kind)
{
    // fetch_add returns the earlier count, so only the first of several overlapping waits reports
    // a start. Two video waits at once post one true and, after both end, one false. Each
    // beginWaiting therefore needs its endWaiting.
    if (m_waitingCounters[kind ? 1 : 0].fetch_add(1) == 0)
        postEvent(this, new CEkWaitingStatusChangeEvent(uint8_t(kind ? 1 : 0), true));
}

void CEkWebReaderManager::endWaiting(int32_t kind)
{
    if (m_waitingCounters[kind ? 1 : 0].fetch_sub(1) == 1)
        postEvent(this, new CEkWaitingStatusChangeEvent(uint8_t(kind ? 1 : 0), false));
}

int32_t CEkWebReaderManager::completionCounter() const
{
    // Read this before asking for data: if it gives 7 and the answer moves it to 8 early,
    // waitForCompletion(7) returns at once instead of sleeping through it.
    std::lock_guard<std::mutex> lock(m_waitMutex);
    return m_completionCounter;
}

bool CEkWebReaderManager::waitForCompletion(int32_t counter, bool interruptible)
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    for (;;) {
        // The flags are tested before the counter, so an aborted wait returns false even when a
        // request has finished.
        if (m_abortWaits || (interruptible && m_interruptWaits))
            return false;
        // The counter is shared by all readers, so true says that something finished or a retry is
        // due, not that the caller's own data arrived. The caller has to look again.
        if (m_completionCounter - counter > 0)
            return true;
        m_waitCondition.wait(lock);
    }
}

void CEkWebReaderManager::wakeReaders()
{
    std::lock_guard<std::mutex> lock(m_waitMutex);
    // The count moves under the mutex that waiters hold while testing it, so no wake-up falls
    // between test and sleep.
    ++m_completionCounter;
    m_waitCondition.notify_all();
}

void CEkWebReaderManager::scheduleRetryWake()
{
    // The manager may be gone when the timer fires: only its identity is
    // held, and the registry answers whether it still lives.
    EkWebManagerRegistry::callLater(id(), kRetryDelayMsecs,
                                    [](CEkWebReaderManager* manager) { manager->wakeReaders(); });
}

void CEkWebReaderManager::onEvent(CEkEvent* event)
{
    // The casts below trust the type number, so each number must be posted with its matching event
    // class. Clearing prefetch interest carries no data and uses a plain CEkEvent.
    switch (event->type()) {
    case WebRequestEvent: {
        const auto* request = static_cast<CEkWebRequestEvent*>(event);
        sendRequest(request->reader, request->index, request->priority, request->prefetch);
        break;
    }
    case CancelWebRequestEvent: {
        const auto* cancel = static_cast<CEkCancelWebRequestEvent*>(event);
        withdrawDemand(cancel->reader.get(), cancel->index);
        break;
    }
    case ClearPrefetchInterestEvent:
        clearPrefetchCounts();
        break;
    case WaitingStatusChangeEvent: {
        const auto* status = static_cast<CEkWaitingStatusChangeEvent*>(event);
        if (m_waitingStatusSink)
            m_waitingStatusSink(status->kind, status->waiting);
        break;
    }
    default:
        break;
    }
}
