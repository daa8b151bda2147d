/*
 * Turns queued audio buffers into encoder frames: push appends a buffer, and next hands out one
 * frame per call until it answers 0 or -1. A frame draws first on the carried rest of an earlier
 * buffer and then on the queue, so samples leave in the order they came. At most one buffer is
 * carried at a time. start has to come first, because next relies on the frame size, rate and
 * allocator set there.
 */
#include "engine/export/EkAudioFrameRepacker.h"

#include "engine/core/geometry/EkRational.h"
#include "engine/media/audio/EkAudioSampleFormat.h"

#include <algorithm>

namespace {

SEkAudioSampleBuffers planesOf(IEkAudioSamples* samples)
{
    SEkAudioSampleBuffers planes{};
    samples->GetSampleBuffers(&planes);
    return planes;
}

} // namespace

void CEkAudioFrameRepacker::start(const SEkAudioResolution& audio, int32_t frameSize, Timing timing,
                                  Allocate allocate)
{
    clear();
    m_frameSize = frameSize;
    m_sampleRate = audio.sampleRate;
    m_sampleFormat = audio.sampleFormat;
    m_channels = audio.channelCount;
    // In microseconds, rounded: 1024 samples at 48000 Hz give 21333.
    m_frameDuration = EkRescaleRounded(frameSize, 1000000, audio.sampleRate);
    m_timing = timing;
    m_allocate = std::move(allocate);
}

void CEkAudioFrameRepacker::push(EkUnknownPtr<IEkAudioSamples> buffer, int64_t time)
{
    m_queue.push_back({std::move(buffer), time});
}

void CEkAudioFrameRepacker::clear()
{
    m_queue.clear();
    dropCarried();
}

void CEkAudioFrameRepacker::dropCarried()
{
    m_carried.reset();
    m_carriedOffset = m_carriedRemaining = 0;
    m_carriedTime = 0;
}

bool CEkAudioFrameRepacker::wholeFrameAvailable() const
{
    int64_t available = m_carried ? m_carriedRemaining : 0;
    for (const SQueued& queued : m_queue) {
        if (available >= m_frameSize)
            break;
        available += queued.buffer->GetActualSampleCount();
    }
    return available >= m_frameSize;
}

int32_t CEkAudioFrameRepacker::takeCarried(uint8_t* const* planes, int64_t* time)
{
    const int32_t n = std::min(m_carriedRemaining, m_frameSize);
    EkCopyAudioSamples(planesOf(m_carried.get()).planes, planes, m_carriedOffset, 0, n, m_channels,
                       m_sampleFormat);
    // Buffer times are kept with the samples used before, so that rounding
    // never adds up.
    *time = m_timing == Timing::FollowFrames
                ? m_carriedTime
                : m_carriedTime + EkRescaleRounded(m_carriedOffset, 1000000, m_sampleRate);
    // A long buffer can stay carried over several frames: with 2500 samples left and frames of
    // 1024, the rest shrinks to 1476, then 452, and the third call takes those 452 and drops the
    // buffer.
    if (n == m_carriedRemaining) {
        dropCarried();
        return n;
    }
    m_carriedOffset += n;
    m_carriedRemaining -= n;
    if (m_timing == Timing::FollowFrames)
        m_carriedTime += m_frameDuration;
    return n;
}

int CEkAudioFrameRepacker::next(bool final, SFrame* frame)
{
    if (m_queue.empty() && !m_carried)
        return 0;
    if (!m_carried && m_queue.front().buffer->GetActualSampleCount() == m_frameSize) {
        frame->samples = std::move(m_queue.front().buffer);
        frame->time = m_queue.front().time;
        frame->taken = 1;
        m_queue.pop_front();
        return 1;
    }
    // Neither the queue nor the carried samples have been touched yet, so answering 0 here or -1
    // below loses nothing and a later call can try again.
    if (!final && !wholeFrameAvailable())
        return 0;
    IEkAudioSamples* allocated = m_allocate ? m_allocate() : nullptr;
    if (!allocated)
        return -1;
    frame->samples.reset(allocated);
    frame->taken = 0;
    const SEkAudioSampleBuffers planes = planesOf(allocated);
    int32_t filled = m_carried ? takeCarried(planes.planes, &frame->time) : 0;
    bool timed = filled > 0;
    EkUnknownPtr<IEkAudioSamples> last;
    int32_t lastUsed = 0;
    int64_t lastTime = 0;
    while (filled < m_frameSize && !m_queue.empty()) {
        SQueued queued = std::move(m_queue.front());
        m_queue.pop_front();
        ++frame->taken;
        if (!timed)
            frame->time = queued.time;
        timed = true;
        lastTime = queued.time;
        lastUsed = std::min(queued.buffer->GetActualSampleCount(), m_frameSize - filled);
        EkCopyAudioSamples(planesOf(queued.buffer.get()).planes, planes.planes, 0, filled, lastUsed,
                           m_channels, m_sampleFormat);
        filled += lastUsed;
        last = std::move(queued.buffer);
    }
    // Only the last frame of a stream comes up short.
    if (filled < m_frameSize)
        EkFillAudioSilence(planes.planes, filled, m_frameSize - filled, m_channels, m_sampleFormat);
    allocated->SetActualSampleCount(m_frameSize);
    // With frames of 1024 and two buffers of 600, the first frame uses 424 samples of the second
    // buffer, which is then carried with offset 424 and 176 remaining. Nothing older is
    // overwritten: the loop runs only after takeCarried has used up and dropped the previous
    // carried buffer. When that buffer filled the frame alone, last is null and its state stays as
    // takeCarried left it.
    if (last && lastUsed < last->GetActualSampleCount()) {
        m_carriedOffset = lastUsed;
        m_carriedRemaining = last->GetActualSampleCount() - lastUsed;
        m_carriedTime = m_timing == Timing::FollowFrames ? frame->time + m_frameDuration : lastTime;
        m_carried = std::move(last);
    }
    return 1;
}
