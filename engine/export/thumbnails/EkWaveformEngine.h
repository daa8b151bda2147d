#pragma once

#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/core/text/EkString.h"
#include "engine/export/thumbnails/EkRequestQueues.h"
#include "engine/export/thumbnails/EkWaveformCache.h"
#include "engine/export/thumbnails/EkWaveformEngineRequest.h"

#include <atomic>
#include <cstdint>

class CEkThread;
class CEkWaveformEngineWorker;

// Peak outlines of the audio of media files: for every group of samples per
// point sample frames the smallest and the largest value, per channel.
// Requests come from the GUI thread; the worker on "Waveform Engine Worker"
// decodes them one by one; results come back through the bridge and go to
// each request's getter on the GUI thread. Whole-file results are cached.
class CEkWaveformEngine : public CEkPlatformEventHandler {
public:
    // The engine's own event: finished requests wait for delivery.
    static constexpr uint16_t kDeliverEvent = 1000;

    CEkWaveformEngine();
    ~CEkWaveformEngine() override;

    // The task id, or 0 (and no callback) for a null getter, an empty path,
    // samples per point of 0 or less or a negative start point. A start
    // point of 0 with a point count of 0 or less asks for the whole file,
    // which a cached result answers inside the call; an equal whole-file
    // request of the same getter that is still pending is merged with it.
    int64_t getWaveform(CEkWaveformGetter* getter, const CEkString& path, int64_t samplesPerPoint,
                        int64_t startPoint, int64_t pointCount);
    // Withdraws the pending request with that id and stops it at its next
    // sample buffer when it runs; 0 or less means all of them.
    void cancelTask(int64_t taskId);

    void onEvent(CEkEvent* event) override;

private:
    friend class CEkWaveformEngineWorker;
    using Queues = CEkRequestQueues<SEkWaveformRequest>;

    void deliverFinished();

    Queues m_queues;
    CEkWaveformCache m_cache;
    int64_t m_nextTaskId = 1;
    // Written by the worker around each computation; the computation gives
    // up when the abort id equals its own.
    std::atomic<int64_t> m_runningTaskId{0};
    std::atomic<int64_t> m_abortTaskId{0};
    CEkWaveformEngineWorker* m_worker;
    CEkThread* m_thread;
};
