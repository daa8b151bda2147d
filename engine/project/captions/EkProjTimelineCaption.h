/*
 * Binds a caption to a whole timeline: the base class does the caption work, and this class
 * supplies the timeline it belongs to.
 */
#pragma once

#include "engine/project/captions/EkProjCaptionFilter.h"
#include "engine/project/effects/EkProjTimelineFilter.h"

// A caption over the whole timeline, as themes add them.
class CEkProjTimelineCaption : public TEkProjCaptionFilter<CEkProjTimelineFilter> {
public:
    CEkProjTimelineCaption(CEkProjTimeline* timeline, CEkAppFxInstance* instance,
                           const CEkString& text, bool modular, bool panoramic,
                           IEkProjectContext* context)
        : TEkProjCaptionFilter(timeline, instance, context, EkProjTimelineCaptionType, text,
                               modular, panoramic, 0)
    {
        // Runs in this body, where the owningTimeline override below is already in effect; a
        // virtual call made during the base constructor would not reach it.
        copyTimelineResolution();
    }

protected:
    CEkProjTimeline* owningTimeline() const override { return getTimeline(); }
};
