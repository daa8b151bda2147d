#pragma once

#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThread.h"
#include "engine/streaming/output/EkStreamingAudioOutput.h"
#include "engine/streaming/engine/EkStreamingClock.h"
#include "engine/streaming/engine/EkStreamingEngineComponent.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

class CEkStreamingEngine;
class CEkStreamingVideoFrameInfo;
struct IEkVideoFrame;

// The output stage: itself the thread "Output Thread". It queues the
// playback frames that the video processor renders ahead, holds each until
// its presentation time on the clock it shares with the audio output it
// owns, then has the engine present it. Audio waits for the first frame,
// video for the first audio period; whoever is late moves the common offset.
class CEkStreamingOutput : public CEkThread,
                           public IEkStreamingOutputStage,
                           public IEkStreamingAudioOutputOwner {
public:
    // Starts the audio output thread at time-critical priority.
    CEkStreamingOutput(CEkStreamingEngine* engine, IEkStreamingClock* clock,
                       SEkAudioOutputDevice audioDevice);
    // Waits for the audio output thread.
    ~CEkStreamingOutput() override;

    // The thread's own start, beside the playback start below.
    using CEkThread::start;

    // GUI thread; only when idle. Keeps the timeline (counted) at the start.
    void start(CEkStreamingTimeline* timeline, int64_t startTime, CEkTimeRemap* timeMap,
               bool lowLatency) override;
    // Returns once the loop has handled the stop; nothing when idle.
    void stop() override;
    // Ends the audio output's loop and this one; the engine then waits.
    void quit();

    // Video processor's thread: queued while running, else dropped with
    // its credit returned.
    void pushFrame(IEkVideoFrame* frame, int64_t streamTime,
                   CEkStreamingVideoFrameInfo* info) override;
    // Acted on once the last queued frame is out.
    void endOfStream() override;
    void pushAudioSamples(IEkAudioSamples* samples, int64_t streamTime) override;

    void onAudioReady() override;
    void raiseOffset(int64_t milliseconds) override;
    void requestNextAudioSamples() override;
    void notifyAudioDelay(int64_t milliseconds) override;

    bool isIdle() const;

protected:
    void run() override;

private:
    struct Entry {
        IEkVideoFrame* frame = nullptr;
        int64_t streamTime = 0;
        CEkStreamingVideoFrameInfo* info = nullptr;
    };
    struct PresentStep {
        bool done;
        bool present;
    };
    using Lock = std::unique_lock<std::mutex>;

    void signal();
    // Lets the entry go and asks the engine for the next frame in its place.
    void dropEntry(Entry& entry);
    void dropAllFrames();
    // Under the mutex: back to idle, dropping the run's frames, timeline and map.
    void handleStop();
    PresentStep waitForPresentTime(Lock& lock, const Entry& entry);
    // The late branch of waitForPresentTime.
    PresentStep handleLateFrame(Lock& lock, const Entry& entry, int64_t now, int64_t relative,
                                int64_t late, bool first);
    // Waits until the clock reads the elapsed value; false when signalled first.
    bool sleepUntil(Lock& lock, int64_t elapsedValue);
    int64_t relativeMilliseconds(int64_t streamTime) const;
    // The audio output's calls, made with the mutex released.
    template <typename Call>
    void callAudioOutput(Lock& lock, Call call);
    // Lets the audio output start, the offset its lower bound when above 0.
    // False when the audio output raised the offset meanwhile (its device
    // already held more than the time left): the frame is judged again, as
    // the signal of that raise came before any wait and woke none.
    bool allowAudioStart(Lock& lock, int64_t lowestOffset);

    CEkStreamingEngine* const m_engine;
    std::unique_ptr<CEkStreamingAudioOutput> m_audioOutput;
    CEkSyncEvent m_stopDone;
    std::condition_variable m_wake;
    mutable std::mutex m_mutex;
    CEkStreamingStopwatch m_clock;
    bool m_signalled = false;
    bool m_quit = false;
    bool m_idle = true;
    bool m_stopRequested = false;
    bool m_inTimedWait = false;
    bool m_endOfStream = false;
    bool m_clockStarted = false;
    bool m_audioReady = false;
    bool m_lowLatency = false;
    int64_t m_offset = 0;
    CEkStreamingTimeline* m_timeline = nullptr;
    int64_t m_startTime = 0;
    CEkTimeRemap* m_timeMap = nullptr;
    bool m_hasCurrent = false;
    Entry m_current;
    std::deque<Entry> m_queue;
};
