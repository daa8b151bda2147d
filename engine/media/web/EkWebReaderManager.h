#pragma once

#include "engine/core/kernel/EkElapsedTimer.h"
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/core/text/EkString.h"
#include "engine/media/frames/EkCountedRef.h"
#include "engine/media/web/EkWebReaders.h"

#include <QSslConfiguration>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class CEkWebReaderManagerReplyWatcher;

// One HTTP GET in flight, with the requests of readers folded into it.
struct SEkWebRequest {
    CEkWebReaderManager* manager = nullptr;
    QNetworkReply* reply = nullptr;
    CEkString url;
    CEkString localPath; // the slice file to write; empty for a region block
    CEkCountedRef<CEkBaseWebReader> reader;
    int32_t index = 0;
    int32_t demandCount = 0;
    int32_t prefetchCount = 0;
    // Region answers: the body read so far, and whether it already holds
    // all that was asked (the rest of the transfer is then aborted).
    CEkByteArray body;
    bool bodyComplete = false;
    // The transfer stalled past the time-out and was ended as a failure.
    bool timedOut = false;
    QTimer* stallTimer = nullptr;
};

// Brings web media to readers on engine threads. All HTTP runs on the GUI
// thread: readers post requests (events 1001 to 1004, handled there) and
// block on a completion counter that every finished request moves.
class CEkWebReaderManager : public CEkPlatformEventHandler {
public:
    enum EventType {
        WebRequestEvent = 1001,
        CancelWebRequestEvent = 1002,
        ClearPrefetchInterestEvent = 1003,
        WaitingStatusChangeEvent = 1004,
    };
    enum WaitingKind { AudioWaiting = 0, VideoWaiting = 1 };
    static constexpr int32_t kRetryDelayMsecs = 3000;
    static constexpr int32_t kDefaultTransferTimeoutMsecs = 30000;
    static constexpr int32_t kFootageLimit = 2048;
    static constexpr int32_t kFootageTrimTarget = 1536;

    // Receives the waiting status on the GUI thread (the engine's callback).
    using WaitingStatusSink = std::function<void(int32_t kind, bool waiting)>;

    // GUI thread. Empties the footage folder of earlier runs.
    explicit CEkWebReaderManager(WaitingStatusSink waitingStatusSink = {});
    ~CEkWebReaderManager() override;

    const CEkString& cacheRoot() const { return m_cacheRoot; }
    const CEkString& footageDirectory() const { return m_footageDirectory; }

    // Engine threads (thread-safe).
    CEkCountedRef<CEkSliceFilesWebReader> getSliceFilesReader(const CEkString& playlistPath);
    CEkCountedRef<CEkRegionWebReader> getRegionReader(const CEkString& url, int64_t totalSize);
    void setAbortWaits(bool abort);
    void setInterruptWaits(bool interrupt);
    bool abortWaits() const;
    void clearPrefetchInterest();
    void beginWaiting(int32_t kind);
    void endWaiting(int32_t kind);
    int32_t completionCounter() const;
    // True once the counter has moved past `counter`; false when the waits
    // are aborted or (interruptible only) interrupted.
    bool waitForCompletion(int32_t counter, bool interruptible = false);
    int64_t clockMilliseconds() const { return m_clock.elapsed(); }

    // GUI thread. A stalled transfer (no byte for this long) ends as a
    // failed GET.
    void setTransferTimeout(int32_t msecs) { m_transferTimeoutMsecs = msecs; }
    // Trusts the certificates of a PEM file for this manager's requests
    // only; the process-wide TLS defaults stay as they are.
    bool addCaCertificates(const CEkString& pemPath);
    const std::deque<SEkWebRequest*>& pendingRequests() const { return m_pending; }

    void onEvent(CEkEvent* event) override;

private:
    friend class CEkWebReaderManagerReplyWatcher;

    // The network access, made at the first request.
    QNetworkAccessManager& network();
    void sendRequest(const CEkCountedRef<CEkBaseWebReader>& reader, int32_t index, int32_t priority,
                     bool prefetch);
    // The slice file for an index, or empty when the slice cannot be stored.
    CEkString slicePath(const CEkSliceFilesWebReader& reader, int32_t index) const;
    bool sliceKnown(const CEkString& localPath);
    void startGet(SEkWebRequest* record, int32_t priority, int64_t rangeFirst, int64_t rangeLast);
    void withdrawDemand(CEkBaseWebReader* reader, int32_t index);
    void clearPrefetchCounts();
    void abortIdleRequests();
    SEkWebRequest* findPending(const CEkBaseWebReader* reader, int32_t index) const;
    void removeRequest(SEkWebRequest* record);

    void onReplyData(QNetworkReply* reply);
    void onReplyError(QNetworkReply* reply, int code);
    void onReplyFinished(QNetworkReply* reply);
    void finishRegionAnswer(SEkWebRequest* record);
    void finishSliceAnswer(SEkWebRequest* record);
    bool storeSliceFile(SEkWebRequest* record, const CEkByteArray& body);
    void trimFootage();
    void failRequest(SEkWebRequest* record);

    void wakeReaders();
    void scheduleRetryWake();

    WaitingStatusSink m_waitingStatusSink;
    CEkString m_cacheRoot;
    CEkString m_footageDirectory;
    std::shared_mutex m_readersLock;
    std::map<CEkString, CEkCountedRef<CEkSliceFilesWebReader>> m_sliceReaders;
    std::map<CEkString, CEkCountedRef<CEkRegionWebReader>> m_regionReaders;
    std::set<CEkString> m_downloadedSlices;
    CEkElapsedTimer m_clock;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<CEkWebReaderManagerReplyWatcher> m_watcher;
    QSslConfiguration m_sslConfiguration;
    int32_t m_transferTimeoutMsecs = kDefaultTransferTimeoutMsecs;
    std::deque<SEkWebRequest*> m_pending;

    mutable std::mutex m_waitMutex;
    std::condition_variable m_waitCondition;
    int32_t m_completionCounter = 0;
    bool m_abortWaits = false;
    bool m_interruptWaits = false;
    std::atomic<int32_t> m_waitingCounters[2] = {{0}, {0}};
};
