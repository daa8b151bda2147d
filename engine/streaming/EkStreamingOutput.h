#pragma once

#include "engine/core/EkSyncEvent.h"
#include "engine/core/EkThread.h"
#include "engine/streaming/EkStreamingEngineComponent.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

class CEkStreamingEngine;

// The output stage: itself the thread "Output Thread", running a loop of its
// own that presents playback frames on the clock it shares with the audio
// output. Here it starts, stops and quits; frame pacing and the audio output
// come with their own pieces.
class CEkStreamingOutput : public CEkThread, public IEkStreamingOutputStage {
public:
    explicit CEkStreamingOutput(CEkStreamingEngine* engine);
    ~CEkStreamingOutput() override;

    // The thread's own start, beside the playback start below.
    using CEkThread::start;

    // GUI thread; only when idle. Keeps the timeline (counted) at the start.
    void start(CEkStreamingTimeline* timeline, int64_t startTime, CEkTimeRemap* timeMap,
               bool lowLatency) override;
    // Returns once the loop has handled the stop; nothing when idle.
    void stop() override;
    // Ends the loop; the engine then waits for the thread.
    void quit();

    bool isIdle() const;

protected:
    void run() override;

private:
    // Under the mutex: back to idle, dropping the run's timeline and map.
    void resetRun();

    CEkStreamingEngine* const m_engine;
    CEkSyncEvent m_stopDone;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_idle = true;
    bool m_stopRequested = false;
    bool m_lowLatency = false;
    CEkStreamingTimeline* m_timeline = nullptr;
    int64_t m_startTime = 0;
    CEkTimeRemap* m_timeMap = nullptr;
};
