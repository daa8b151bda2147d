#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/media/readers/EkImageFileReader.h"
#include "engine/media/readers/EkVideoFileReader.h"
#include "engine/streaming/source/EkUnknownRef.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CEkStreamingClip;
class CEkStreamingTimeline;
class CEkStreamingVideoSource;
class CEkThread;
class CEkVideoReaderPool;
class CEkVideoSourcePreloader;
class SEkClipCallback;

// Where the preloading of one timeline stands, with its window of stream
// time: batches start when playback reaches the window's start and must be
// handed over by its end.
struct SEkPreloadTimelineState {
    enum : int32_t { Idle = 0, Scheduled = 1, Running = 2, Finished = 3, Consumed = 4 };
    int32_t state = Idle;
    int64_t windowStart = 0;
    int64_t windowEnd = 0;
};

// One reader to open ahead of its clip. The source thread fills it; the
// preloader thread creates the reader, marks it done and sets its signal;
// only then does the source thread take the reader.
struct SEkPreloadRequest {
    enum : int32_t { Pending = 0, Done = 1, HandedOver = 2 };
    std::atomic<int32_t> state{Pending};
    uint32_t timelineId = 0;
    CEkString path;
    // Null for clips on auxiliary tracks.
    SEkClipCallback* clipCallback = nullptr;
    bool video = true;
    // File position the video reader starts at; -1 for none.
    int64_t preloadPosition = -1;
    // Stream time at which the clip starts.
    int64_t clipStart = -1;
    CEkVideoReaderPool* pool = nullptr;
    CEkUnknownRef<IEkVideoFileReaderFactory> videoFactory;
    int32_t imageSize[2] = {-1, -1};
    int32_t extraRotation = 0;
    CEkUnknownRef<IEkImageFileReaderFactory> imageFactory;
    CEkUnknownRef<IEkVideoFileReader> videoReader;
    CEkUnknownRef<IEkImageFileReader> imageReader;
    CEkSyncEvent done{true, false};
    CEkString cueFrames;
};

// Lives on the "preloader" thread: creates the readers of the queued
// requests on event 1000.
class CEkStreamingVideoSourcePreloaderWorker : public CEkObject {
public:
    static constexpr uint16_t kBatchEvent = 1000;
    explicit CEkStreamingVideoSourcePreloaderWorker(CEkVideoSourcePreloader* preloader)
        : m_preloader(preloader)
    {
    }

protected:
    void customEvent(CEkEvent* event) override;

private:
    CEkVideoSourcePreloader* const m_preloader;
};

// Opens the readers of clips about to start on the "preloader" thread and
// hands them to the source's pools and image cache just in time, so that a
// clip's first frame comes from an open reader. Planning and hand-over run
// on the source thread inside each output frame.
class CEkVideoSourcePreloader {
public:
    explicit CEkVideoSourcePreloader(CEkStreamingVideoSource* source);
    ~CEkVideoSourcePreloader();
    CEkVideoSourcePreloader(const CEkVideoSourcePreloader&) = delete;
    CEkVideoSourcePreloader& operator=(const CEkVideoSourcePreloader&) = delete;

    // Before the clips of a frame are decoded: hands over the readers of
    // clips that start now.
    void consume(uint32_t timelineId, int64_t time);
    // After the track states are bound: schedules the clips of the next
    // sections and starts their batch when its window opens.
    void plan(CEkStreamingTimeline* timeline, uint32_t timelineId, int64_t time, bool hostFrames);
    // Every stop of the source: waits for a running batch, then drops every
    // request and the readers not handed over.
    void cancel();

private:
    friend class CEkStreamingVideoSourcePreloaderWorker;
    using Entry = std::pair<const CEkStreamingClip*, int64_t>;

    // The worker's batch: every pending request, in queue order.
    void runBatch();
    void createVideoReader(SEkPreloadRequest& request);
    void createImageReader(SEkPreloadRequest& request);

    std::vector<Entry> collectUpcomingClips(const CEkStreamingTimeline* timeline,
                                            int64_t time) const;
    std::unique_ptr<SEkPreloadRequest> fillRequest(uint32_t timelineId, const Entry& entry) const;
    CEkString buildCueFrames(const CEkStreamingClip* clip, int64_t preloadPosition) const;
    void makeRoom();
    void dispatch(uint32_t timelineId, int64_t time);
    // True when no request of the timeline is left waiting for its clip.
    bool consumeDue(uint32_t timelineId, int64_t time);
    void installPreloadedReader(SEkPreloadRequest& request);
    void removeRequests(uint32_t timelineId);

    CEkStreamingVideoSource* const m_source;
    CEkStreamingVideoSourcePreloaderWorker* m_worker;
    CEkThread* m_thread;
    std::map<uint32_t, SEkPreloadTimelineState> m_timelines;
    // Set when a batch is finished, reset before one is posted.
    CEkSyncEvent m_done{true, false};
    // Batches posted and not finished. Timelines share the done signal, so
    // a timeline may see it set while another's batch still runs; cancel
    // waits for the count instead before it frees the requests.
    std::mutex m_batchMutex;
    std::condition_variable m_batchFinished;
    int32_t m_batchesInFlight = 0;
    // Appended to by the source thread while the worker may take its batch.
    std::mutex m_queueMutex;
    std::deque<std::unique_ptr<SEkPreloadRequest>> m_queue;
};
