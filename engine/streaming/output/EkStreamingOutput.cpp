/*
 * Holds rendered video frames until their time on a stopwatch and then has the engine present
 * them. Other threads change the queue and the flags under m_mutex and signal; the loop in run
 * moves one frame at a time into m_current and judges it with waitForPresentTime until it is done.
 * A frame is due at its distance from the start plus m_offset, which late video or late audio
 * raises on both sides. A dropped frame, shown or not, makes the engine request another, which
 * keeps frames coming.
 */
#include "engine/streaming/output/EkStreamingOutput.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/text/EkString.h"
#include "engine/media/frames/EkTimeRemap.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/output/EkStreamingOutputOffset.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/processor/EkStreamingVideoFrameInfo.h"

#include <algorithm>

namespace {

// A first frame later than this is shown this long after it was judged, so
// that audio can start with it.
constexpr int64_t kFirstFrameTolerance = 15;
constexpr int64_t kFirstFrameDelay = 150;
// Later frames are shown at once up to this delay; beyond it the offset
// moves by the delay and the late margin.
constexpr int64_t kLateFrameLimit = 500;
// Delay feedback reports frames at least this late.
constexpr int64_t kReportedDelay = 100;
// Shorter waits are not worth a timed wait.
constexpr int64_t kShortestWait = 2;

// Makes the slot hold the object (counted), letting the previous one go.
template <typename Counted>
void hold(Counted*& slot, Counted* object)
{
    // Counted up before the old one is let go, so that storing the object already held cannot
    // destroy it.
    if (object)
        object->addRef();
    if (slot)
        slot->release();
    slot = object;
}

} // namespace

CEkStreamingOutput::CEkStreamingOutput(CEkStreamingEngine* engine, IEkStreamingClock* clock,
                                       SEkAudioOutputDevice audioDevice)
    : m_engine(engine),
      m_audioOutput(std::make_unique<CEkStreamingAudioOutput>(this, clock, std::move(audioDevice))),
      m_clock(clock)
{
    setObjectName(CEkString("Output Thread"));
    // The thread starts in the body because it may call back at once, and the mutex, condition and
    // clock are constructed after m_audioOutput.
    m_audioOutput->start(EkTimeCriticalPriority);
}

CEkStreamingOutput::~CEkStreamingOutput()
{
    // The audio thread calls back into this object and takes its mutex, so it has to be finished
    // before the members go and before the mutex is locked here.
    m_audioOutput->quit();
    m_audioOutput->wait();
    m_audioOutput.reset();
    std::lock_guard<std::mutex> lock(m_mutex);
    hold(m_timeline, static_cast<CEkStreamingTimeline*>(nullptr));
    hold(m_timeMap, static_cast<CEkTimeRemap*>(nullptr));
}

// Ignored while a run is active. The loop is not woken here; it sleeps on until the first frame or
// the end of the stream signals it.
void CEkStreamingOutput::start(CEkStreamingTimeline* timeline, int64_t startTime,
                               CEkTimeRemap* timeMap, bool lowLatency)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_idle)
        return;
    m_offset = kStreamingInitialOffset;
    hold(m_timeline, timeline);
    timeline->setCurrentStreamTime(startTime);
    m_startTime = startTime;
    hold(m_timeMap, timeMap);
    m_idle = false;
    m_clockStarted = false;
    m_clock.restart();
    m_lowLatency = lowLatency;
    // The clock is restarted before it is handed over, so both sides count from the same zero. As
    // the mutex stays held, an early onAudioReady waits until m_audioReady has been set below and
    // is not overwritten.
    m_audioOutput->start(startTime, timeline->outputAudioResolution().sampleRate, m_clock, timeMap);
    // Without a sound device nothing would ever report readiness: video
    // plays on without sound.
    m_audioReady = !m_audioOutput->hasDevice();
}

void CEkStreamingOutput::pushFrame(IEkVideoFrame* frame, int64_t streamTime,
                                   CEkStreamingVideoFrameInfo* info)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_idle && !m_endOfStream) {
            frame->AddRef();
            if (info)
                info->addRef();
            const bool wasEmpty = m_queue.empty();
            m_queue.push_back({frame, streamTime, info});
            // A loop with frames queued needs no wake, and one in a timed wait must not get one:
            // the signal would cut the current frame's sleep short and have it judged again for
            // nothing.
            if (wasEmpty && !m_inTimedWait)
                signal();
            return;
        }
    }
    // A refused frame still has to be answered with a request, or the renderer would be one frame
    // short. The mutex is already released here.
    m_engine->requestNextVideoFrame();
}

void CEkStreamingOutput::endOfStream()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_idle)
        return;
    // Only noted here; the loop reports it when neither a current nor a queued frame is left. The
    // signal also frees a frame still waiting for audio.
    m_endOfStream = true;
    if (m_queue.empty() && !m_inTimedWait)
        signal();
}

void CEkStreamingOutput::pushAudioSamples(IEkAudioSamples* samples, int64_t streamTime)
{
    m_audioOutput->pushSamples(samples, streamTime);
}

void CEkStreamingOutput::onAudioReady()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_audioReady = true;
    signal();
}

void CEkStreamingOutput::raiseOffset(int64_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The offset only ever rises through this call. The signal breaks a running sleep, so the
    // current frame is judged against its later due time.
    if (m_idle || m_offset >= milliseconds)
        return;
    m_offset = milliseconds;
    signal();
}

void CEkStreamingOutput::requestNextAudioSamples()
{
    m_engine->requestNextAudioSamples();
}

void CEkStreamingOutput::notifyAudioDelay(int64_t milliseconds)
{
    m_engine->notifyAudioOutputDelay(milliseconds);
}

// The mutex is released before both waits, because handleStop and the audio thread's callbacks
// need it to get on.
void CEkStreamingOutput::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_idle)
            return;
        m_stopRequested = true;
        signal();
    }
    m_audioOutput->stop();
    EkWaitForReply(m_stopDone, CEkString("Unable to stop streaming output"), 5000);
}

void CEkStreamingOutput::quit()
{
    m_audioOutput->quit();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
    signal();
}

bool CEkStreamingOutput::isIdle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_idle;
}

// Call with m_mutex held. Waiters clear the flag just before they wait, so a signal counts only if
// it comes after that.
void CEkStreamingOutput::signal()
{
    m_signalled = true;
    m_wake.notify_all();
}

// Clearing the entry keeps it from being released twice. The engine is called with m_mutex held,
// so the request must not come back into this object on the same thread.
void CEkStreamingOutput::dropEntry(Entry& entry)
{
    entry.frame->Release();
    if (entry.info)
        entry.info->release();
    entry = Entry();
    m_engine->requestNextVideoFrame();
}

void CEkStreamingOutput::dropAllFrames()
{
    // The current frame has already left the queue and has to be dropped separately.
    if (m_hasCurrent)
        dropEntry(m_current);
    m_hasCurrent = false;
    for (Entry& entry : m_queue)
        dropEntry(entry);
    m_queue.clear();
}

void CEkStreamingOutput::handleStop()
{
    dropAllFrames();
    m_stopRequested = false;
    m_endOfStream = false;
    m_offset = 0;
    hold(m_timeline, static_cast<CEkStreamingTimeline*>(nullptr));
    hold(m_timeMap, static_cast<CEkTimeRemap*>(nullptr));
    m_startTime = 0;
    m_idle = true;
    m_clockStarted = false;
    m_audioReady = false;
    m_lowLatency = false;
    // Set last, when the state is idle again and a new start would be accepted.
    m_stopDone.set();
}

void CEkStreamingOutput::run()
{
    Lock lock(m_mutex);
    while (!m_quit) {
        // Comes before the idle wait, which would otherwise put the loop to sleep on an empty
        // queue with the end unreported. Clearing the flag reports it once and lets frames be
        // queued again.
        if (m_endOfStream && !m_hasCurrent && m_queue.empty()) {
            m_engine->notifyPlaybackEOF();
            m_endOfStream = false;
        }
        if (m_stopRequested) {
            handleStop();
            continue;
        }
        if (m_idle || (!m_hasCurrent && m_queue.empty())) {
            m_signalled = false;
            m_wake.wait(lock, [this] { return m_signalled; });
            continue;
        }
        // A frame stays current over all rounds that end undone, so it is judged again before any
        // later frame and the order holds.
        if (!m_hasCurrent) {
            m_current = m_queue.front();
            m_queue.pop_front();
            m_hasCurrent = true;
        }
        const PresentStep step = waitForPresentTime(lock, m_current);
        // Back to the top, where a stop or quit that broke the wait is handled.
        if (!step.done)
            continue;
        if (step.present) {
            m_engine->notifyVideoFramePresented(m_current.frame, m_current.streamTime,
                                                m_current.info);
            m_timeline->setCurrentStreamTime(m_current.streamTime);
        }
        m_hasCurrent = false;
        dropEntry(m_current);
    }
    dropAllFrames();
}

// Decides about one frame: done is false if it must be judged again, and present is false if it is
// dropped unseen. Started at 1000000, a frame at 1040000 is 40 ms in; with an offset of 200 it is
// due at 240.
CEkStreamingOutput::PresentStep CEkStreamingOutput::waitForPresentTime(Lock& lock,
                                                                       const Entry& entry)
{
    if (entry.streamTime < m_startTime) {
        ekCritical("Frame's stream time is little than start stream time!");
        return {true, false};
    }
    // No frame is shown before audio is ready, unless the stream has ended, when audio may never
    // come. On a stop or quit the frame otherwise stays current for dropAllFrames.
    while (!m_audioReady) {
        if (m_stopRequested || m_quit)
            return {m_endOfStream, m_endOfStream};
        if (m_endOfStream)
            return {true, true};
        m_signalled = false;
        m_wake.wait(lock, [this] { return m_signalled; });
    }
    const int64_t now = m_clock.elapsed();
    const bool first = !m_clockStarted;
    if (first) {
        m_clockStarted = true;
        if (m_lowLatency) {
            // Low latency shortens the lead: with 30 ms on the clock the offset becomes 40, unless
            // the initial offset is lower. The audio output gets the same value before it is
            // allowed to start.
            m_offset = std::min(now + 10, kStreamingInitialOffset);
            const int64_t offset = m_offset;
            callAudioOutput(
                lock, [offset](CEkStreamingAudioOutput& audio) { audio.setStartOffset(offset); });
        }
    }
    const int64_t relative = relativeMilliseconds(entry.streamTime);
    const int64_t due = relative + m_offset;
    // Up to the tolerance a frame counts as on time: due at 240 it passes at 255, while at 256 it
    // is handled as late.
    if (now > due && now - due > kFirstFrameTolerance)
        return handleLateFrame(lock, entry, now, relative, now - due, first);
    if (first && !allowAudioStart(lock, 0))
        return {false, false};
    if (due - now > kShortestWait && !sleepUntil(lock, due))
        return {false, false};
    return {true, true};
}

CEkStreamingOutput::PresentStep CEkStreamingOutput::handleLateFrame(Lock& lock, const Entry& entry,
                                                                    int64_t now, int64_t relative,
                                                                    int64_t late, bool first)
{
    if (first) {
        // Puts the due time at now plus the delay: judged at 400 with a distance of 0, the offset
        // becomes 550. Audio gets it as its lower bound and so starts along with the picture.
        m_offset = now - relative + kFirstFrameDelay;
        if (!allowAudioStart(lock, m_offset))
            return {false, false};
        if (!sleepUntil(lock, now + kFirstFrameDelay))
            return {false, false};
        return {true, true};
    }
    // With feedback on, late frames are shown at once and the offset stays, leaving it to the
    // engine to react to the reports.
    const bool delayFeedback = (m_engine->flags() & EkEngineFlagDelayFeedback) &&
                               m_engine->state() == EkStreamingEnginePlayback;
    if (delayFeedback) {
        if (late >= kReportedDelay)
            m_engine->notifyVideoOutputDelay(late, entry.streamTime);
        return {true, true};
    }
    if (late <= kLateFrameLimit)
        return {true, true};
    ekDebug("Video frame delayed %lld ms!", static_cast<long long>(late));
    m_engine->notifyVideoOutputDelay(late, entry.streamTime);
    // A frame due at 1000 and judged at 1600 moves the offset by 600 plus the margin. It is not
    // shown now but judged again, and then waits for the new due time.
    m_offset += late + kStreamingLateMargin;
    const int64_t offset = m_offset;
    callAudioOutput(lock, [offset](CEkStreamingAudioOutput& audio) { audio.raiseOffset(offset); });
    return {false, false};
}

bool CEkStreamingOutput::allowAudioStart(Lock& lock, int64_t lowestOffset)
{
    const int64_t offset = m_offset;
    callAudioOutput(lock, [lowestOffset](CEkStreamingAudioOutput& audio) {
        audio.allowStart(lowestOffset);
    });
    return m_offset == offset;
}

// While m_inTimedWait is set, new frames and the end of the stream do not signal, so what wakes
// this sleep is a stop, a quit, a raised offset or audio readiness.
bool CEkStreamingOutput::sleepUntil(Lock& lock, int64_t elapsedValue)
{
    m_signalled = false;
    m_inTimedWait = true;
    const bool woken = m_clock.clock()->waitUntil(m_wake, lock, m_clock.clockAt(elapsedValue),
                                                  [this] { return m_signalled; });
    m_inTimedWait = false;
    return !woken;
}

// Frame and start both go through the map here, so the result is the distance in mapped time;
// without a map it is the plain difference.
int64_t CEkStreamingOutput::relativeMilliseconds(int64_t streamTime) const
{
    const int64_t relative = m_timeMap ? m_timeMap->map(streamTime) - m_timeMap->map(m_startTime)
                                       : streamTime - m_startTime;
    return EkRescaleRounded(relative, 1, 1000);
}

// The audio output may call raiseOffset on this object during the call, and that takes m_mutex.
// Guarded state can differ afterwards, so callers pass copies and compare or judge again.
template <typename Call>
void CEkStreamingOutput::callAudioOutput(Lock& lock, Call call)
{
    lock.unlock();
    call(*m_audioOutput);
    lock.lock();
}
