/*
 * Owns one reference to the held frame and drops it when the frame is replaced, the state is
 * reset, resources are released or the context is destroyed.
 */
#include "engine/effects/color/EkStaticFrameContext.h"

#include "engine/render/frames/EkVideoFrame.h"

CEkStaticFrameContext::~CEkStaticFrameContext()
{
    releaseHeldFrame();
}

void CEkStaticFrameContext::adoptHeldFrame(IEkVideoFrame* frame)
{
    releaseHeldFrame();
    m_heldFrame = frame;
}

void CEkStaticFrameContext::setTiming(int64_t startTime, int64_t interval)
{
    m_startTime = startTime;
    m_interval = interval;
}

void CEkStaticFrameContext::resetState()
{
    m_startTime = -1;
    m_interval = 0;
    // A negative time makes the next render from the start time on take a new picture, whatever
    // the interval.
    m_lastRefresh = -1;
    releaseHeldFrame();
}

void CEkStaticFrameContext::releaseResources()
{
    releaseHeldFrame();
}

void CEkStaticFrameContext::releaseHeldFrame()
{
    if (m_heldFrame)
        m_heldFrame->Release();
    // Clearing the pointer lets this run again, as from the destructor after releaseResources,
    // without a second Release.
    m_heldFrame = nullptr;
}
