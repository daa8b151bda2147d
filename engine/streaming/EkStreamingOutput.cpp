/*
 * Runs a loop that sleeps on a condition variable and answers stop and quit requests raised by
 * other threads. The request flags and the run's data are guarded by one mutex. A stop travels as
 * a flag plus a wake-up, and the loop answers it through an event once the run is reset.
 */
#include "engine/streaming/EkStreamingOutput.h"

#include "engine/core/EkReplyEvent.h"
#include "engine/core/EkString.h"
#include "engine/media/EkTimeRemap.h"
#include "engine/streaming/EkStreamingTimeline.h"

namespace {

// Makes the slot hold the object (counted), letting the previous one go.
template <typename Counted>
void hold(Counted*& slot, Counted* object)
{
    // The new reference is taken before the old one is dropped, so storing the object already held
    // cannot free it in between.
    if (object)
        object->addRef();
    if (slot)
        slot->release();
    slot = object;
}

} // namespace

CEkStreamingOutput::CEkStreamingOutput(CEkStreamingEngine* engine) : m_engine(engine)
{
    setObjectName(CEkString("Output Thread"));
}

CEkStreamingOutput::~CEkStreamingOutput()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    resetRun();
}

void CEkStreamingOutput::start(CEkStreamingTimeline* timeline, int64_t startTime,
                               CEkTimeRemap* timeMap, bool lowLatency)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_idle)
        return;
    // The timeline must not be null, as the next line uses it; the time map may be.
    hold(m_timeline, timeline);
    timeline->setCurrentStreamTime(startTime);
    m_startTime = startTime;
    hold(m_timeMap, timeMap);
    m_lowLatency = lowLatency;
    m_idle = false;
}

void CEkStreamingOutput::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_idle)
            return;
        m_stopRequested = true;
    }
    m_wake.notify_all();
    // Waits with the mutex released, because the loop needs it to handle the request and set the
    // event.
    EkWaitForReply(m_stopDone, CEkString("Unable to stop streaming output"), 5000);
}

void CEkStreamingOutput::quit()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
}

bool CEkStreamingOutput::isIdle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_idle;
}

void CEkStreamingOutput::resetRun()
{
    hold(m_timeline, static_cast<CEkStreamingTimeline*>(nullptr));
    hold(m_timeMap, static_cast<CEkTimeRemap*>(nullptr));
    m_startTime = 0;
    m_lowLatency = false;
    m_idle = true;
}

void CEkStreamingOutput::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        if (m_stopRequested) {
            m_stopRequested = false;
            resetRun();
            // Set after the reset, so the caller of stop finds the stage idle when it wakes.
            m_stopDone.set();
            continue;
        }
        // The flags are tested under the mutex that the wait releases, so no request slips in
        // between, and a spurious wake-up only repeats the tests.
        m_wake.wait(lock);
    }
}
