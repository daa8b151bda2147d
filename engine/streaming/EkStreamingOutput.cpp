#include "engine/streaming/EkStreamingOutput.h"

#include "engine/core/EkReplyEvent.h"
#include "engine/core/EkString.h"
#include "engine/media/EkTimeRemap.h"
#include "engine/streaming/EkStreamingTimeline.h"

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
    timeline->addRef();
    if (m_timeline)
        m_timeline->release();
    m_timeline = timeline;
    timeline->setCurrentStreamTime(startTime);
    m_startTime = startTime;
    if (timeMap)
        timeMap->addRef();
    if (m_timeMap)
        m_timeMap->release();
    m_timeMap = timeMap;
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
    if (m_timeline)
        m_timeline->release();
    if (m_timeMap)
        m_timeMap->release();
    m_timeline = nullptr;
    m_timeMap = nullptr;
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
            m_stopDone.set();
            continue;
        }
        m_wake.wait(lock);
    }
}
