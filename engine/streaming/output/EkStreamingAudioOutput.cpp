/*
 * Feeds an audio device from a queue of blocks on a thread of its own, while other threads steer
 * it by changing state under m_mutex and signalling the loop. pushSamples() queues blocks directly
 * or through the time-map conversion, and a block carries the credit that its dropping gives back
 * to the owner. run() serves stops first, then opens the device at the playback's rate and hands
 * over to writePeriod(). start() acts only when idle, and resetPlayback() makes the object idle
 * again. Owner calls are made with m_mutex released, so queue and flags may have changed
 * afterwards.
 */
#include "engine/streaming/output/EkStreamingAudioOutput.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/text/EkString.h"
#include "engine/effects/audio/EkAudioEffect.h"
#include "engine/media/audio/EkAudioDeviceFormat.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/frames/EkTimeRemap.h"
#include "engine/media/audio_output/EkAudioOutput.h"
#include "engine/media/audio_output/EkAudioOutputBackend.h"
#include "engine/streaming/output/EkStreamingOutputOffset.h"

namespace {

// The output stage's clock started this little before ours counts as the same start.
constexpr int64_t kSameStartMilliseconds = 10;
constexpr int32_t kOpenAttempts = 2;
constexpr int64_t kOpenRetryMilliseconds = 20;

int32_t bytesPerFrame(const CEkAbstractAudioOutputDeviceInfo* info)
{
    if (!info)
        return 0;
    SEkAudioDeviceFormat format;
    EkNearestSupportedAudioDeviceFormat(&format, info);
    return format.sampleSize / 8 * format.channelCount;
}

} // namespace

// The reference added here is released by the audio output's destructor. The lambda holds only the
// raw pointer, so it depends on that reference.
SEkAudioOutputDevice EkAudioOutputDeviceOf(CEkAbstractAudioOutputDeviceInfo* info)
{
    if (!info)
        return {};
    info->addRef();
    return {info, [info](IEkAudioOutputFactory** factory) {
                CreateAudioOutputFactory(info, factory);
                return *factory != nullptr;
            }};
}

// m_frameBytes is computed from m_info, so m_info has to stay declared before it: members are
// initialised in declaration order.
CEkStreamingAudioOutput::CEkStreamingAudioOutput(IEkStreamingAudioOutputOwner* owner,
                                                 IEkStreamingClock* clock,
                                                 SEkAudioOutputDevice device)
    : m_owner(owner), m_clockSource(clock), m_info(device.info),
      m_createFactory(std::move(device.createFactory)), m_frameBytes(bytesPerFrame(m_info)),
      m_clock(clock)
{
}

// The device and its factory are not released here but at the end of run(), on the loop's thread.
CEkStreamingAudioOutput::~CEkStreamingAudioOutput()
{
    freeConversion();
    if (m_allocator)
        m_allocator->Release();
    if (m_info)
        m_info->release();
}

// Called with m_mutex held. The waits in run() test the flag, so a spurious wake-up does not end
// them.
void CEkStreamingAudioOutput::signal()
{
    m_signalled = true;
    m_condition.notify_all();
}

void CEkStreamingAudioOutput::start(int64_t startTime, int32_t sampleRate,
                                    const CEkStreamingStopwatch& outputClock, CEkTimeRemap* timeMap)
{
    if (!m_info)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_idle)
        return;
    m_sampleRate = sampleRate;
    // The new map gains its reference before the old one loses its own, so passing the same map
    // again cannot destroy it.
    if (timeMap)
        timeMap->addRef();
    if (m_timeMap)
        m_timeMap->release();
    m_timeMap = timeMap;
    m_clock.restart();
    const int64_t d = outputClock.msecsTo(m_clock);
    // If the output stage's clock started 4 ms earlier, the base offset is -4; a gap of 11 ms, or
    // a negative one, gives 0.
    m_baseOffset = (d >= 0 && d <= kSameStartMilliseconds) ? -d : 0;
    m_offset = kStreamingInitialOffset;
    m_startTime = startTime;
    m_resync = true;
    m_idle = false;
    m_readyReported = false;
    m_startAllowed = false;
    m_offsetChanged = false;
    signal();
}

void CEkStreamingAudioOutput::pushSamples(IEkAudioSamples* samples, int64_t streamTime)
{
    if (!m_info) {
        m_owner->requestNextAudioSamples();
        return;
    }
    Lock lock(m_mutex);
    if (m_idle) {
        lock.unlock();
        m_owner->requestNextAudioSamples();
        return;
    }
    if (m_timeMap) {
        // regroupSamples() takes m_mutex while m_conversionMutex is held, so m_mutex has to be
        // released first; the opposite order could deadlock.
        lock.unlock();
        bool converted;
        {
            std::lock_guard<std::mutex> conversion(m_conversionMutex);
            converted = convertSamples(samples, streamTime);
        }
        if (!converted)
            m_owner->requestNextAudioSamples();
        lock.lock();
        // A stop may have come during the conversion; the blocks queued by then are dropped and
        // their credits returned.
        if (m_idle || m_stopRequested) {
            returnQueuedCredits(lock);
            return;
        }
    }
    else {
        samples->AddRef();
        m_queue.push_back({samples, streamTime, 1});
    }
    if (m_queue.size() == 1 && !m_inTimedWait)
        signal();
}

void CEkStreamingAudioOutput::setStartOffset(int64_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_info || m_idle)
        return;
    m_offset = milliseconds;
    m_resync = true;
    signal();
}

void CEkStreamingAudioOutput::allowStart(int64_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_info || m_idle)
        return;
    m_startAllowed = true;
    if (milliseconds > 0 && milliseconds > m_offset) {
        m_offset = milliseconds;
        m_offsetChanged = true;
    }
    signal();
}

void CEkStreamingAudioOutput::raiseOffset(int64_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_info || m_idle || m_offset >= milliseconds)
        return;
    m_offset = milliseconds;
    m_resync = true;
    signal();
}

void CEkStreamingAudioOutput::stop()
{
    if (!m_info)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_idle)
            return;
        m_stopRequested = true;
        signal();
    }
    // Waits with m_mutex released, because run() needs it to handle the request. The reply comes
    // from the loop's thread, so stop() must not be called on that thread.
    EkWaitForReply(m_stopDone, CEkString("Unable to stop streaming audio output"), 5000);
    bool owedCredit;
    {
        std::lock_guard<std::mutex> conversion(m_conversionMutex);
        // Read before freeConversion() clears it: the partly filled block is dropped, but its
        // credit still has to go back.
        owedCredit = m_filling && m_fillingOwesCredit;
        freeConversion();
    }
    if (owedCredit)
        m_owner->requestNextAudioSamples();
}

void CEkStreamingAudioOutput::quit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
    signal();
}

// With a positive count the mutex is open for a while, so callers must not rely on state they read
// before the call.
void CEkStreamingAudioOutput::returnCredits(Lock& lock, int32_t count)
{
    if (count <= 0)
        return;
    lock.unlock();
    for (int32_t i = 0; i < count; ++i)
        m_owner->requestNextAudioSamples();
    lock.lock();
}

void CEkStreamingAudioOutput::returnQueuedCredits(Lock& lock)
{
    int32_t credits = 0;
    for (QueuedBlock& block : m_queue) {
        credits += block.creditsOwed;
        block.samples->Release();
    }
    // Emptied before the mutex is released, so that other threads do not meet the released blocks.
    m_queue.clear();
    returnCredits(lock, credits);
}

void CEkStreamingAudioOutput::resetPlayback(Lock& lock)
{
    returnQueuedCredits(lock);
    m_periodFill = 0;
    m_carryFill = 0;
    m_sampleRate = 44100;
    if (m_timeMap)
        m_timeMap->release();
    m_timeMap = nullptr;
    m_baseOffset = 0;
    m_offset = 0;
    m_startTime = 0;
    m_resync = true;
    stopDevice();
    m_idle = true;
    m_readyReported = false;
    m_startAllowed = false;
    m_offsetChanged = false;
}

// Keeps the device object, which openDevice() can start again for the same rate.
void CEkStreamingAudioOutput::stopDevice()
{
    if (m_device && m_device->GetState() != EkAudioOutputClosed) {
        m_device->Stop();
        ekDebug("Audio output stopped.");
    }
}

void CEkStreamingAudioOutput::run()
{
    if (!m_info)
        return;
    Lock lock(m_mutex);
    while (!m_quit) {
        if (m_stopRequested) {
            if (!m_idle)
                resetPlayback(lock);
            m_stopRequested = false;
            m_openFailures = 0;
            m_stopDone.set();
            continue;
        }
        const bool deviceMissing = m_openFailures >= kOpenAttempts;
        if (deviceMissing)
            returnQueuedCredits(lock);
        if (m_idle || deviceMissing) {
            m_signalled = false;
            m_condition.wait(lock, [this] { return m_signalled; });
            continue;
        }
        const int32_t rate = m_sampleRate;
        lock.unlock();
        const bool opened = openDevice(rate);
        lock.lock();
        if (!opened) {
            onOpenFailure(lock);
            continue;
        }
        m_openFailures = 0;
        if (m_queue.empty() && !m_resync) {
            m_signalled = false;
            m_condition.wait(lock, [this] { return m_signalled; });
            continue;
        }
        // A resync is pending without samples: pause for a millisecond, then let writePeriod() run
        // even if the queue is still empty.
        if (m_queue.empty()) {
            lock.unlock();
            m_clockSource->sleep(1);
            lock.lock();
        }
        writePeriod(lock);
    }
    resetPlayback(lock);
    if (m_device)
        m_device->Release();
    m_device = nullptr;
    if (m_factory)
        m_factory->Release();
    m_factory = nullptr;
}

// Each failure pauses for 20 ms, drops the queue and leaves the next attempt to run(). The flag is
// set before the mutex is released for onAudioReady(), which keeps the report to one per playback.
void CEkStreamingAudioOutput::onOpenFailure(Lock& lock)
{
    ++m_openFailures;
    lock.unlock();
    m_clockSource->sleep(kOpenRetryMilliseconds);
    lock.lock();
    if (m_openFailures == kOpenAttempts && !m_readyReported) {
        m_readyReported = true;
        lock.unlock();
        m_owner->onAudioReady();
        lock.lock();
    }
    returnQueuedCredits(lock);
}

// Called with m_mutex released, so a slow device does not hold up pushSamples(). run() comes here
// on every pass that may play, hence the quick return for a device already open at this rate.
bool CEkStreamingAudioOutput::openDevice(int32_t sampleRate)
{
    if (m_device && m_device->GetState() != EkAudioOutputClosed &&
        m_device->GetFormat().sampleRate == sampleRate)
        return true;
    if (!m_factory && !m_createFactory(&m_factory)) {
        ekCritical("Failed to create audio output factory!");
        return false;
    }
    SEkAudioDeviceFormat format;
    EkNearestSupportedAudioDeviceFormat(&format, m_info);
    format.sampleRate = sampleRate;
    // A closed device made for this rate is only started again.
    const bool reuse =
        m_device && m_device->GetState() == EkAudioOutputClosed && m_requestedRate == sampleRate;
    // A device open at 44100 is replaced when 48000 is asked for; one closed after 44100 is kept
    // for another start at 44100.
    if (!reuse) {
        stopDevice();
        if (m_device)
            m_device->Release();
        m_device = nullptr;
        if (m_factory->CreateAudioOutput(format, &m_device) != 0 || !m_device) {
            m_device = nullptr;
            ekCritical("CreateAudioOutput() failed!");
            return false;
        }
        m_requestedRate = sampleRate;
    }
    if (!m_device->Start()) {
        ekCritical("Failed to start audio output, errno=%d", m_device->GetLastError());
        return false;
    }
    ekDebug("Audio output started. sample rate=%d, period size=%d", sampleRate,
            static_cast<int>(m_device->GetPeriodSize()));
    m_device->SetVolume(m_volume);
    return true;
}
