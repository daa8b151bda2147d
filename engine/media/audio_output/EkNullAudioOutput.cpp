/*
 * Simulates a sound device by letting queued buffers expire on a clock. Write() cuts the input
 * into buffers of up to one period and gives each a start and end time within the current run. No
 * thread is involved: Write(), Reset() and GetBufferedSize() read the clock and first drop what
 * has expired through advance().
 */
#include "engine/media/audio_output/EkNullAudioOutput.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr int64_t kNsPerSecond = 1000000000;

// Whole seconds apart so that days of sound do not overflow.
int64_t framesToNs(int64_t frames, int64_t rate)
{
    // 1764 frames at 44100 Hz give 40000000 ns. The remainder is below one second of frames, which
    // keeps its product small.
    return frames / rate * kNsPerSecond + frames % rate * kNsPerSecond / rate;
}

int64_t nsToFrames(int64_t ns, int64_t rate)
{
    return ns / kNsPerSecond * rate + ns % kNsPerSecond * rate / kNsPerSecond;
}

} // namespace

CEkNullAudioOutput::CEkNullAudioOutput(const SEkAudioDeviceFormat& format,
                                       const SEkAudioOutputTarget& target)
    : CEkAudioOutputBase(format, target)
{
}

CEkNullAudioOutput::~CEkNullAudioOutput()
{
    Stop();
}

bool CEkNullAudioOutput::openDevice()
{
    const SEkAudioDeviceFormat& format = requestedFormat();
    // Whole bytes per sample are needed because Write() divides by the frame size.
    if (format.channelCount <= 0 || format.sampleRate <= 0 || format.sampleSize <= 0 ||
        format.sampleSize % 8 != 0) {
        openFailed();
        return false;
    }
    m_queue.clear();
    opened();
    return true;
}

void CEkNullAudioOutput::Stop()
{
    if (!isOpen())
        return;
    // Must come before closed(), since Reset() does nothing on a closed device.
    Reset();
    closed();
}

void CEkNullAudioOutput::Reset()
{
    if (!isOpen())
        return;
    // dropFrom() also removes a buffer starting exactly at its argument, so one nanosecond is
    // added to keep a buffer that starts right now.
    const int64_t nowNs = now();
    advance(nowNs);
    // The buffer sounding now was heard; those after it never were.
    if (target().recorder)
        target().recorder->dropFrom(nowNs + 1);
    m_queue.clear();
}

int64_t CEkNullAudioOutput::Write(const void* bytes, int64_t byteCount)
{
    if (!canWrite(byteCount))
        return 0;
    const int64_t nowNs = now();
    advance(nowNs);
    // The queue ran dry, so a new run starts now; otherwise the new buffers would be timed as if
    // there had been no gap.
    if (m_queue.empty()) {
        m_runStartNs = nowNs;
        m_runFrames = 0;
    }
    const int64_t frameBytes = bytesPerFrame();
    const int64_t periodBytes = GetPeriodSize();
    const auto* data = static_cast<const uint8_t*>(bytes);
    int64_t taken = 0;
    while (m_queue.size() < size_t(EkAudioOutputPeriodCount)) {
        // Cut to whole frames. With 4-byte frames and 7056-byte periods, 10002 bytes become
        // buffers of 7056 and 2944; the last 2 bytes are not taken. A short buffer still uses one
        // of the five places.
        const int64_t chunk = std::min(byteCount - taken, periodBytes) / frameBytes * frameBytes;
        if (chunk <= 0)
            break;
        const int64_t frames = chunk / frameBytes;
        QueuedBuffer buffer{runTimeNs(m_runFrames), runTimeNs(m_runFrames + frames)};
        m_runFrames += frames;
        m_queue.push_back(buffer);
        if (target().recorder)
            target().recorder->add({buffer.startNs, openFormat(),
                                    std::vector<uint8_t>(data + taken, data + taken + chunk)});
        taken += chunk;
    }
    if (taken > 0)
        wrote();
    return taken;
}

int64_t CEkNullAudioOutput::GetBufferedSize()
{
    if (!isOpen())
        return 0;
    // Two periods at 44100 Hz are 3528 frames. After 50 ms 2205 have played, leaving 1323 frames,
    // or 5292 bytes at 4 bytes each.
    const int64_t nowNs = now();
    advance(nowNs);
    if (m_queue.empty())
        return 0;
    // Everything queued from the run's current position on.
    const int64_t playedFrames =
        std::max<int64_t>(0, nsToFrames(nowNs - m_runStartNs, openFormat().sampleRate));
    return std::max<int64_t>(0, m_runFrames - playedFrames) * bytesPerFrame();
}

int64_t CEkNullAudioOutput::now() const
{
    if (target().monotonicNs)
        return target().monotonicNs();
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return int64_t(time.tv_sec) * kNsPerSecond + time.tv_nsec;
}

void CEkNullAudioOutput::advance(int64_t nowNs)
{
    // Buffers are queued in time order, so checking the front is enough.
    while (!m_queue.empty() && m_queue.front().endNs <= nowNs)
        m_queue.pop_front();
}

int64_t CEkNullAudioOutput::runTimeNs(int64_t frames) const
{
    return m_runStartNs + framesToNs(frames, openFormat().sampleRate);
}
