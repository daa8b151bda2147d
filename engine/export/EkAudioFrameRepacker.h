#pragma once

#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/project/EkTimelineSettings.h"

#include <cstdint>
#include <deque>
#include <functional>

// Cuts audio buffers of any length, all in the encoder's sample format,
// rate and channels, into frames of the encoder's frame size. A buffer of
// exactly one frame with nothing carried before it passes through as it
// is; otherwise frames are copied together, the samples a frame leaves of
// its last buffer carried into the next one, and only the last frame of a
// stream padded with silence.
class CEkAudioFrameRepacker {
public:
    // How the time of a frame that starts with carried samples is found.
    enum class Timing {
        // The end of the frame before it: frames follow each other.
        FollowFrames,
        // The carried buffer's own time plus the samples used before.
        FollowBuffers,
    };
    // A new buffer of the given frame size, or null.
    using Allocate = std::function<IEkAudioSamples*()>;

    struct SFrame {
        EkUnknownPtr<IEkAudioSamples> samples;
        int64_t time = 0;
        // Buffers taken off the queue for this frame.
        int32_t taken = 0;
    };

    // Forgets what a former stream left and sets the new one up.
    void start(const SEkAudioResolution& audio, int32_t frameSize, Timing timing,
               Allocate allocate);
    // The same, frames coming from an audio samples allocator.
    template <class Allocator>
    void start(const SEkAudioResolution& audio, int32_t frameSize, Timing timing,
               Allocator* allocator)
    {
        start(audio, frameSize, timing, [allocator, audio, frameSize]() -> IEkAudioSamples* {
            IEkAudioSamples* frame = nullptr;
            return EkSucceeded(allocator->AllocateAudioSamples(
                       uint32_t(audio.sampleFormat), audio.sampleRate, frameSize,
                       uint32_t(audio.channelCount), &frame))
                       ? frame
                       : nullptr;
        });
    }
    void push(EkUnknownPtr<IEkAudioSamples> buffer, int64_t time);
    // 1 with the next frame, 0 while a whole frame is not there yet (unless
    // final: then the rest is padded), -1 when a frame cannot be allocated.
    int next(bool final, SFrame* frame);
    // Buffers queued and not yet taken into a frame.
    size_t queued() const { return m_queue.size(); }
    // Drops the queue and the carried samples.
    void clear();

private:
    struct SQueued {
        EkUnknownPtr<IEkAudioSamples> buffer;
        int64_t time = 0;
    };

    bool wholeFrameAvailable() const;
    void dropCarried();
    int32_t takeCarried(uint8_t* const* planes, int64_t* time);

    int32_t m_frameSize = 0;
    int32_t m_sampleRate = 0;
    int32_t m_sampleFormat = 0;
    int32_t m_channels = 0;
    int64_t m_frameDuration = 0;
    Timing m_timing = Timing::FollowFrames;
    Allocate m_allocate;
    std::deque<SQueued> m_queue;
    EkUnknownPtr<IEkAudioSamples> m_carried;
    int32_t m_carriedOffset = 0;
    int32_t m_carriedRemaining = 0;
    // The carried samples' time by the stream's timing rule.
    int64_t m_carriedTime = 0;
};
