#pragma once

#include "engine/effects/framework/EkBaseEffectContext.h"

#include <cstdint>

struct IEkVideoFrame;

// What "static frame" keeps between renders of one use: the frame on show
// and the times that decide when it is taken again. Render thread only.
class CEkStaticFrameContext : public CEkBaseEffectContext {
public:
    using CEkBaseEffectContext::CEkBaseEffectContext;

    // The held frame, without a reference added; null until allocated.
    IEkVideoFrame* heldFrame() const { return m_heldFrame; }
    // Takes over one reference of `frame`.
    void adoptHeldFrame(IEkVideoFrame* frame);

    int64_t startTime() const { return m_startTime; }
    int64_t interval() const { return m_interval; }
    // The new start time and interval; the last refresh stays, so a new
    // interval counts from it.
    void setTiming(int64_t startTime, int64_t interval);
    // Negative: the held frame was never taken.
    int64_t lastRefresh() const { return m_lastRefresh; }
    void setLastRefresh(int64_t time) { m_lastRefresh = time; }

protected:
    ~CEkStaticFrameContext() override;

    void resetState() override;
    void releaseResources() override;

private:
    void releaseHeldFrame();

    IEkVideoFrame* m_heldFrame = nullptr; // one reference
    int64_t m_startTime = -1;
    int64_t m_interval = 0;
    int64_t m_lastRefresh = -1;
};
