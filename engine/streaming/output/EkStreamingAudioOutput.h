#pragma once

#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThread.h"
#include "engine/streaming/engine/EkStreamingClock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class CEkAbstractAudioOutputDeviceInfo;
class CEkTimeRemap;
struct IEkAudioOutput;
struct IEkAudioOutputFactory;
struct IEkAudioSamples;
struct IEkAudioSamplesAllocator;
struct SwrContext;

// What the audio output asks of the output stage that owns it. None of these
// is called with the audio output's own mutex held.
class IEkStreamingAudioOutputOwner {
public:
    virtual ~IEkStreamingAudioOutputOwner() = default;

    // The first period is ready, or the device cannot be opened.
    virtual void onAudioReady() = 0;
    // Audio was late: the video's offset goes up to the value.
    virtual void raiseOffset(int64_t milliseconds) = 0;
    // One block's credit back to the audio source.
    virtual void requestNextAudioSamples() = 0;
    virtual void notifyAudioDelay(int64_t milliseconds) = 0;
};

// Where the audio output plays: the device description (a reference taken
// over; null when the system has none) and how its factory is made.
struct SEkAudioOutputDevice {
    CEkAbstractAudioOutputDeviceInfo* info = nullptr;
    std::function<bool(IEkAudioOutputFactory**)> createFactory;
};

// The device of a description made by CreateAudioOutputDeviceInfo (a
// reference added); a null description gives none.
SEkAudioOutputDevice EkAudioOutputDeviceOf(CEkAbstractAudioOutputDeviceInfo* info);

// Plays the playback's audio on its own thread, one device period at a time,
// each when it is due on the clock it shares with the output stage. Blocks
// come from the audio source in the device's format; with a time map, each
// segment's speed and gain are applied and the result regrouped into
// 1024-sample blocks.
class CEkStreamingAudioOutput : public CEkThread {
public:
    CEkStreamingAudioOutput(IEkStreamingAudioOutputOwner* owner, IEkStreamingClock* clock,
                            SEkAudioOutputDevice device);
    ~CEkStreamingAudioOutput() override;

    using CEkThread::start;

    // False without a device description: every call below then returns at
    // once and pushed samples only return their credit.
    bool hasDevice() const { return m_info != nullptr; }

    // Only when idle. `outputClock` is the output stage's stopwatch.
    void start(int64_t startTime, int32_t sampleRate, const CEkStreamingStopwatch& outputClock,
               CEkTimeRemap* timeMap);
    // Returns once the loop has handled the stop; drops what is converted.
    void stop();
    void quit();
    // One credit per call; returned at once when idle.
    void pushSamples(IEkAudioSamples* samples, int64_t streamTime);
    // The video's low-latency start: the offset becomes the value.
    void setStartOffset(int64_t milliseconds);
    // The first video frame lets audio start; a positive value is a lower
    // bound of the offset.
    void allowStart(int64_t milliseconds);
    // Video was late: the offset goes up to the value.
    void raiseOffset(int64_t milliseconds);

protected:
    void run() override;

private:
    struct QueuedBlock {
        IEkAudioSamples* samples;
        int64_t streamTime;
        int32_t creditsOwed;
    };
    using Lock = std::unique_lock<std::mutex>;

    void signal();
    // Returns every queued credit, the mutex released around the calls.
    void returnQueuedCredits(Lock& lock);
    void returnCredits(Lock& lock, int32_t count);
    // Back to idle after a stop or at quit, the device closed.
    void resetPlayback(Lock& lock);
    void stopDevice();
    bool openDevice(int32_t sampleRate);
    // Opening failed: after the second failure in a row readiness is
    // reported once and the audio is dropped until the next stop.
    void onOpenFailure(Lock& lock);

    // One device period (EkStreamingAudioOutputPeriod.cpp).
    void writePeriod(Lock& lock);
    bool fillPeriod(Lock& lock, int32_t periodFrames);
    void writeFilledPeriod(Lock& lock);
    bool waitForDue(Lock& lock, int64_t due, int32_t periodFrames);
    // The device already holds more (silence fed before the start) than the
    // time left before the period is due: the period would sound that late,
    // so the offset of audio and video moves by as much and the period is
    // placed again; false when it is less than a millisecond late.
    bool raiseOffsetPastQueue(Lock& lock, int64_t lateFrames);
    // Writes the bytes to the device, the mutex released; the device's result.
    int64_t writeToDevice(Lock& lock, const uint8_t* bytes, int64_t count);
    int64_t clockNow() const;
    int64_t relativeMilliseconds(int64_t streamTime) const;

    // Time-map conversion (EkStreamingAudioOutputConversion.cpp), under the
    // conversion mutex; false when the samples' credit is to be returned.
    bool convertSamples(IEkAudioSamples* samples, int64_t streamTime);
    bool drainResampler(int32_t format, int32_t rate, int32_t channels);
    bool regroupSamples(int32_t format, int32_t rate, int32_t channels, const uint8_t* data,
                        int32_t count, bool owesCredit);
    void freeConversion();

    IEkStreamingAudioOutputOwner* const m_owner;
    IEkStreamingClock* const m_clockSource;
    CEkAbstractAudioOutputDeviceInfo* m_info;
    std::function<bool(IEkAudioOutputFactory**)> m_createFactory;
    int32_t m_frameBytes = 0;
    IEkAudioOutputFactory* m_factory = nullptr;
    IEkAudioOutput* m_device = nullptr;
    // The rate the device was made for; its open format is zero once closed.
    int32_t m_requestedRate = 0;

    std::vector<uint8_t> m_period;
    int32_t m_periodFill = 0;
    int64_t m_periodTime = 0;
    std::vector<uint8_t> m_carry;
    int32_t m_carryFill = 0;
    int64_t m_carryTime = 0;
    std::vector<uint8_t> m_silence;

    CEkSyncEvent m_stopDone;
    std::condition_variable m_condition;
    std::mutex m_mutex;
    bool m_signalled = false;
    float m_volume = 1.0f;
    int32_t m_sampleRate = 44100;
    CEkTimeRemap* m_timeMap = nullptr;
    CEkStreamingStopwatch m_clock;
    int64_t m_baseOffset = 0;
    bool m_quit = false;
    bool m_idle = true;
    bool m_stopRequested = false;
    bool m_resync = true;
    bool m_inTimedWait = false;
    bool m_readyReported = false;
    bool m_startAllowed = false;
    bool m_offsetChanged = false;
    int32_t m_openFailures = 0;
    int64_t m_offset = 0;
    int64_t m_startTime = 0;
    std::deque<QueuedBlock> m_queue;

    std::mutex m_conversionMutex;
    SwrContext* m_resampler = nullptr;
    int32_t m_resamplerSegment = -1;
    std::vector<uint8_t> m_converted;
    int32_t m_convertedCapacity = 0;
    IEkAudioSamplesAllocator* m_allocator = nullptr;
    IEkAudioSamples* m_filling = nullptr;
    int64_t m_nextBlockTime = -1;
    bool m_fillingOwesCredit = false;
};
