// One device period of the audio output: filled from the queued blocks,
// placed on the shared clock and written.
#include "engine/streaming/output/EkStreamingAudioOutput.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/frames/EkTimeRemap.h"
#include "engine/media/audio_output/EkAudioOutput.h"
#include "engine/streaming/output/EkStreamingOutputOffset.h"

#include <algorithm>
#include <cstring>

namespace {

// Caps the frames taken from one block. m_carry is sized to the same number, so what a period
// leaves over from a block fits there.
constexpr int32_t kPeriodBlockFrames = 1024;
constexpr int64_t kPartialWriteRetryMilliseconds = 5;

// Only the first plane is read, and fillPeriod steps through it by m_frameBytes per frame, so the
// samples have to be interleaved.
const uint8_t* blockBytes(IEkAudioSamples* samples)
{
    SEkAudioSampleBuffers buffers{};
    samples->GetSampleBuffers(&buffers);
    return buffers.planes[0];
}

} // namespace

int64_t CEkStreamingAudioOutput::clockNow() const
{
    return m_clock.elapsed() - m_baseOffset;
}

// Only the start goes through the time map. The period's stream time is used as it comes, so it
// has to be on the mapped scale already. Microseconds become milliseconds: 21333 past the start
// gives 21.
int64_t CEkStreamingAudioOutput::relativeMilliseconds(int64_t streamTime) const
{
    const int64_t start = m_timeMap ? m_timeMap->map(m_startTime) : m_startTime;
    return EkRescaleRounded(streamTime - start, 1, 1000);
}

// Gathers frames until the period is full. If the queue runs dry first it returns false and keeps
// the part in m_period for the next call. With periods of 480 frames and a block of 1024, the
// first period takes 480 and carries 544, the second takes 480 and carries 64, and the third
// starts with those 64 and takes 416 from the next block.
bool CEkStreamingAudioOutput::fillPeriod(Lock& lock, int32_t periodFrames)
{
    const int32_t frameBytes = m_frameBytes;
    // Carried frames are older than the queue, so they go in first and give the period its time.
    // If they exceed the period, the rest moves to the front and its time advances: 480 frames at
    // 48000 Hz add 10000 microseconds.
    if (m_periodFill == 0 && m_carryFill > 0) {
        const int32_t moved = std::min(periodFrames, m_carryFill);
        std::memcpy(m_period.data(), m_carry.data(), size_t(moved) * frameBytes);
        m_periodTime = m_carryTime;
        m_periodFill = moved;
        m_carryFill -= moved;
        std::memmove(m_carry.data(), m_carry.data() + size_t(moved) * frameBytes,
                     size_t(m_carryFill) * frameBytes);
        m_carryTime += EkRescaleRounded(moved, 1000000, m_sampleRate);
    }
    int32_t credits = 0;
    while (m_periodFill < periodFrames && !m_queue.empty()) {
        QueuedBlock block = m_queue.front();
        m_queue.pop_front();
        const int32_t frames = std::min(block.samples->GetActualSampleCount(), kPeriodBlockFrames);
        const int32_t copied = std::min(periodFrames - m_periodFill, frames);
        const uint8_t* bytes = blockBytes(block.samples);
        if (m_periodFill == 0)
            m_periodTime = block.streamTime;
        std::memcpy(m_period.data() + size_t(m_periodFill) * frameBytes, bytes,
                    size_t(copied) * frameBytes);
        m_periodFill += copied;
        if (copied < frames) {
            // The carry is empty here: had it held more than the period needed, the loop would not
            // have run. Overwriting it loses nothing.
            m_carryFill = frames - copied;
            std::memcpy(m_carry.data(), bytes + size_t(copied) * frameBytes,
                        size_t(m_carryFill) * frameBytes);
            m_carryTime = block.streamTime + EkRescaleRounded(copied, 1000000, m_sampleRate);
        }
        credits += block.creditsOwed;
        // The block's bytes are read up to this point, so both copies have to come before the
        // release.
        block.samples->Release();
    }
    returnCredits(lock, credits);
    return m_periodFill >= periodFrames;
}

// An early return after a successful fill leaves the period in m_period, so the next call judges
// the same samples again, against the offset as it then stands. Only writeFilledPeriod empties it.
void CEkStreamingAudioOutput::writePeriod(Lock& lock)
{
    const int32_t periodFrames = int32_t(m_device->GetPeriodSize() / m_frameBytes);
    if (periodFrames <= 0)
        return;
    const size_t periodBytes = size_t(periodFrames) * m_frameBytes;
    // Growing the buffer clears it, so a partly gathered period is discarded with it.
    if (m_period.size() < periodBytes) {
        m_period.assign(periodBytes, 0);
        m_periodFill = 0;
    }
    if (m_carry.size() < size_t(kPeriodBlockFrames) * m_frameBytes)
        m_carry.assign(size_t(kPeriodBlockFrames) * m_frameBytes, 0);
    // Kept at exactly one period, because waitForDue writes the whole buffer as filler and takes
    // at most a period from it for the final gap.
    if (m_silence.size() != periodBytes)
        m_silence.assign(periodBytes, 0);
    if (!fillPeriod(lock, periodFrames))
        return;

    bool first = false;
    if (!m_readyReported) {
        m_readyReported = true;
        first = true;
        // onAudioReady takes the owner's mutex, which CEkStreamingOutput::start holds while it
        // calls into this object. Releasing this lock first keeps the two from being taken in
        // opposite orders.
        lock.unlock();
        m_owner->onAudioReady();
        lock.lock();
    }
    const int64_t clock = clockNow();
    const int64_t due = relativeMilliseconds(m_periodTime) + m_offset;
    // The period that reports readiness is not judged late, as the video side can only act on the
    // report from now on.
    if (due < clock && m_startAllowed && !first) {
        ekCritical("Audio delay! pts=%lld clock=%lld", static_cast<long long>(due),
                   static_cast<long long>(clock));
        // The new due time lies one margin past the clock: with due 500 and clock 540 the offset
        // grows by 40 plus the margin. The resync then makes the next call pad with silence up to
        // that time.
        m_offset += clock - due + kStreamingLateMargin;
        m_resync = true;
        const int64_t offset = m_offset;
        lock.unlock();
        m_owner->notifyAudioDelay(clock - due);
        m_owner->raiseOffset(offset);
        lock.lock();
        return;
    }
    if (m_resync && !waitForDue(lock, due, periodFrames))
        return;
    writeFilledPeriod(lock);
}

// Writes the period in as many parts as the device takes. After an error or a stop the rest is
// given up, and the fill is reset in every case so that no part is played twice.
void CEkStreamingAudioOutput::writeFilledPeriod(Lock& lock)
{
    const int64_t total = int64_t(m_periodFill) * m_frameBytes;
    int64_t written = 0;
    while (written < total) {
        const int64_t result = writeToDevice(lock, m_period.data() + written, total - written);
        if (result < 0) {
            ekCritical("Failed to write data to audio output!");
            m_resync = true;
            break;
        }
        written += result;
        if (written >= total)
            break;
        // Cleared first, so that only a signal sent during the wait counts. Signals other than
        // stop or quit do not shorten the retry delay.
        m_signalled = false;
        m_inTimedWait = true;
        const bool woken = m_clockSource->waitUntil(
            m_condition, lock, m_clockSource->now() + kPartialWriteRetryMilliseconds,
            [this] { return m_signalled && (m_stopRequested || m_quit); });
        m_inTimedWait = false;
        if (woken)
            break;
    }
    m_periodFill = 0;
}

// Other threads can change the guarded state during the write, so waitForDue reads the clock,
// flags and buffered size afresh each round.
int64_t CEkStreamingAudioOutput::writeToDevice(Lock& lock, const uint8_t* bytes, int64_t count)
{
    lock.unlock();
    const int64_t result = m_device->Write(bytes, count);
    lock.lock();
    return result;
}

// Moves the offset by the time the device's queue overshoots the due time: 480 frames at 48000 Hz
// are 10 ms. Less than half a millisecond, such as 20 frames, rounds to 0 and returns false, and
// the caller starts at once.
bool CEkStreamingAudioOutput::raiseOffsetPastQueue(Lock& lock, int64_t lateFrames)
{
    const int64_t late = EkRescaleRounded(lateFrames, 1000, m_sampleRate);
    if (late <= 0)
        return false;
    m_offset += late;
    const int64_t offset = m_offset;
    lock.unlock();
    m_owner->raiseOffset(offset);
    lock.lock();
    return true;
}

// True means the period may be written now and the resync is over. False sends the caller back to
// compute the due time again, since the one passed in is fixed for the whole wait.
bool CEkStreamingAudioOutput::waitForDue(Lock& lock, int64_t due, int32_t periodFrames)
{
    for (;;) {
        if (m_stopRequested || m_quit)
            return false;
        const int64_t clock = clockNow();
        const int64_t queuedFrames = m_device->GetBufferedSize() / m_frameBytes;
        if (m_startAllowed && m_offsetChanged) {
            m_offsetChanged = false;
            return false;
        }
        // Frames of silence still needed so that the period's first sample
        // plays when it is due: what the device will have played by then,
        // less what it already holds. Counted in frames, not rounded to
        // milliseconds, so that the start lands on the due time itself.
        const int64_t gapFrames = EkRescaleRounded(due - clock, m_sampleRate, 1000) - queuedFrames;
        // With 20 ms left at 48000 Hz (960 frames) and 1440 queued, the gap is -480 and the offset
        // has to rise. An empty device has no queue to overshoot, so there a negative gap starts
        // playback directly.
        if (m_startAllowed && gapFrames < 0 && queuedFrames > 0 &&
            raiseOffsetPastQueue(lock, -gapFrames))
            return false;
        if (m_startAllowed && gapFrames <= 0) {
            m_resync = false;
            return true;
        }
        bool tryLater = true;
        // The last stretch: with 960 frames until due and 700 queued, exactly 260 frames of
        // silence go in and the period follows them.
        if (m_startAllowed && gapFrames <= periodFrames) {
            const int64_t bytes = gapFrames * m_frameBytes;
            const int64_t result = writeToDevice(lock, m_silence.data(), bytes);
            if (result < 0)
                return false;
            if (result == bytes) {
                m_resync = false;
                return true;
            }
            // A part taken: the next round fills what is still missing.
            tryLater = result == 0;
        }
        else {
            // Too early or not yet allowed to start: the device is kept running on whole periods
            // of silence, added only while it holds less than one period.
            int64_t result = 0;
            if (queuedFrames < periodFrames)
                result = writeToDevice(lock, m_silence.data(), int64_t(m_silence.size()));
            if (result < 0)
                return false;
            tryLater = result == 0;
        }
        // Silence that was taken changes the queued amount, so the gap is counted again at once.
        // Otherwise a wait of 1 ms lets the device drain, and a signal during it ends the attempt.
        if (!tryLater)
            continue;
        m_signalled = false;
        m_inTimedWait = true;
        const bool woken = m_clockSource->waitUntil(m_condition, lock, m_clockSource->now() + 1,
                                                    [this] { return m_signalled; });
        m_inTimedWait = false;
        if (woken)
            return false;
    }
}
