// What a video track re-fits when the timeline's aspect ratio changes.
#include "engine/project/EkProjTransition.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "engine/project/effects/EkProjTrackFilter.h"

void CEkProjVideoTrack::refitToAspectRatio(uint32_t aspectFlag)
{
    if (!isAttached())
        return;
    const int count = getClipCount();
    for (int i = 0; i < count; ++i) {
        auto* clip = static_cast<CEkProjVideoClip*>(getClipByIndex(i));
        clip->onTimelineAspectRatioChanged();
        // The ordinary effects only: raw effects see the source's own shape.
        for (int fx = 0; fx < clip->getVideoFxCount(); ++fx)
            clip->getVideoFxByIndex(fx)->onTimelineAspectRatioChanged(aspectFlag);
        if (i + 1 < count)
            if (CEkProjTransition* transition = getTransitionBySourceClipIndex(i))
                transition->onTimelineAspectRatioChanged(aspectFlag);
    }
    for (CEkProjTrackFilter* fx = firstFilterOf<CEkProjTrackFilter>(TrackVideoFxList); fx;
         fx = nextFilterOf(TrackVideoFxList, fx))
        fx->onTimelineAspectRatioChanged(aspectFlag);
}
