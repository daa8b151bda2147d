// What a video clip plays: its file or another timeline, forwards or reversed.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoClip.h"

#include <algorithm>
#include <mutex>
#include <vector>

CEkProjVideoClip::~CEkProjVideoClip()
{
    if (m_sourceTimeline)
        m_sourceTimeline->release();
}

void CEkProjVideoClip::detach(IEkProjectContext* context)
{
    if (m_sourceTimeline) {
        m_sourceTimeline->release();
        // Cleared so that the destructor does not release the same reference again.
        m_sourceTimeline = nullptr;
    }
    CEkProjClip::detach(context);
}

bool CEkProjVideoClip::setSourceTimeline(CEkProjTimeline* timeline)
{
    if (!isAttached())
        return false;
    if (timeline) {
        CEkProjTimeline* own = getOwningTimeline();
        std::vector<CEkProjTimeline*> nested;
        timeline->collectNestedTimelines(&nested);
        // If timeline A has a clip playing B, giving A to a clip of B finds B among A's nested
        // timelines and is refused.
        if (timeline == own || std::find(nested.begin(), nested.end(), own) != nested.end()) {
            ekCritical("A timeline can't play itself as a clip!");
            return false;
        }
        // The new reference is taken before the old one is released, so setting the current
        // timeline again cannot destroy it in between.
        timeline->addRef();
    }
    notifyTimelineChanged(getOwningTimeline());
    if (m_sourceTimeline)
        m_sourceTimeline->release();
    m_sourceTimeline = timeline;
    return true;
}

void CEkProjVideoClip::setReverse(bool reverse)
{
    if (!isAttached())
        return;
    // Sent before the flag changes, and also when the flag already has the requested value.
    notifyTimelineChanged(getOwningTimeline());
    writeLocked(m_reverse, reverse);
}
