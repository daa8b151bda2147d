#pragma once

#include "engine/media/audio_output/EkAudioOutputBase.h"

#include <deque>

// A device without sound hardware that consumes samples at the sample rate:
// five buffers of one period each, and a buffer is free again once its
// duration has passed on the monotonic clock. Buffers written while others
// are queued play right after them; a buffer written to an empty queue
// starts at once. It can record what it plays (SEkAudioOutputTarget).
class CEkNullAudioOutput : public CEkAudioOutputBase {
public:
    CEkNullAudioOutput(const SEkAudioDeviceFormat& format, const SEkAudioOutputTarget& target);
    ~CEkNullAudioOutput();

    void Stop() override;
    void Reset() override;
    int64_t Write(const void* bytes, int64_t byteCount) override;
    int64_t GetBufferedSize() override;

private:
    bool openDevice() override;

    struct QueuedBuffer {
        int64_t startNs;
        int64_t endNs;
    };

    int64_t now() const;
    // Frees the buffers whose duration has passed.
    void advance(int64_t nowNs);
    // When the run of back-to-back buffers reaches `frames` frames.
    int64_t runTimeNs(int64_t frames) const;

    std::deque<QueuedBuffer> m_queue;
    // The queue plays as one run that began at m_runStartNs and has taken
    // m_runFrames frames so far; computing each end from the run's start
    // keeps the pace exact however many buffers follow each other.
    int64_t m_runStartNs = 0;
    int64_t m_runFrames = 0;
};
