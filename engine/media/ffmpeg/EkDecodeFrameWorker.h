#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/thread/EkSyncEvent.h"

#include <atomic>
#include <deque>
#include <mutex>

struct AVFrame;
class CEkFFmpegVideoReader;

// Decodes, on a thread of its own, the group of pictures before the oldest
// frame it has queued, so that a clip played in reverse finds its frames
// ready: up to 10 frames, newest at the front. The caller takes frames under
// the mutex; a job uses the reader's demuxer and decoder while it runs, so
// every forward operation of the reader resets the worker first.
class CEkDecodeFrameWorker : public CEkObject {
public:
    explicit CEkDecodeFrameWorker(CEkFFmpegVideoReader* reader);
    ~CEkDecodeFrameWorker() override;

    // A clone of the queued frame showing time (queued time <= time < time +
    // duration) with its time, or null. Older-than-asked entries are dropped.
    AVFrame* takeFrame(int64_t time, int64_t* frameTime);
    // Serves a backward request for time: the frame, or null after the waits.
    AVFrame* frameForBackwardRequest(int64_t time, int64_t tolerance, int64_t* frameTime);
    // Stops a running job and empties the queue.
    void reset();

    static constexpr uint16_t kJobEvent = 1001;

protected:
    void customEvent(CEkEvent* event) override;

private:
    struct QueuedFrame {
        AVFrame* frame;
        int64_t time;
        int64_t duration;
    };

    void postJob(int64_t start, int64_t tolerance);
    void requestRefill(int64_t time, int64_t tolerance);
    void computeFirstGopDuration();
    void runJob(int64_t start, int64_t tolerance);
    bool idle() { return m_idle.wait(0); }

    CEkFFmpegVideoReader* m_reader;
    int64_t m_firstGopDuration = EkNoTime;
    std::deque<QueuedFrame> m_queue;
    std::mutex m_mutex;
    const size_t m_queueLimit = 10;
    int64_t m_frontier = EkNoTime;
    CEkSyncEvent m_idle{true, true};
    // -1 after a reset, 0 running, 1 abort requested.
    std::atomic<int32_t> m_state{-1};
};
