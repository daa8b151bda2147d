#pragma once

#include "engine/project/EkProjTrack.h"
#include "engine/project/captions/EkProjCaptionFilter.h"
#include "engine/project/effects/EkProjTrackFilter.h"

// A caption on a video track.
class CEkProjTrackCaption : public TEkProjCaptionFilter<CEkProjTrackFilter> {
public:
    CEkProjTrackCaption(CEkProjTrack* track, CEkAppFxInstance* instance, const CEkString& text,
                        bool modular, bool panoramic, IEkProjectContext* context)
        : TEkProjCaptionFilter(track, instance, context, EkProjTrackCaptionType, text, modular,
                               panoramic, 1)
    {
        copyTimelineResolution();
    }

    using CEkProjCaption::getBoundingVertices;
    // The corners in timeline pixels of the box the timeline shows for
    // captions; unchanged while the track belongs to no timeline.
    void getBoundingVertices(std::vector<CEkPointF>* vertices);

protected:
    CEkProjTimeline* owningTimeline() const override
    {
        return getTrack() ? getTrack()->getTimeline() : nullptr;
    }
};
