#pragma once

#include "engine/effects/framework/EkBaseEffectContext.h"

#include <cstddef>
#include <deque>

struct IEkVideoFrame;

// The copies of the recent input frames of one use of "video echo", the
// newest first. Render thread only.
class CEkVideoEchoContext : public CEkBaseEffectContext {
public:
    using CEkBaseEffectContext::CEkBaseEffectContext;

    // Takes over one reference of `frame` as the newest entry.
    void pushNewest(IEkVideoFrame* frame);
    // Drops the oldest entries beyond `count`.
    void trim(size_t count);
    size_t size() const { return m_history.size(); }
    // Entry `index` (0 the newest), without a reference added.
    IEkVideoFrame* entry(size_t index) const { return m_history[index]; }

protected:
    ~CEkVideoEchoContext() override;

    void resetState() override { clear(); }
    void releaseResources() override { clear(); }

private:
    void clear() { trim(0); }

    std::deque<IEkVideoFrame*> m_history; // one reference each
};
