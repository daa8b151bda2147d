// The asset preview of a timeline: what the material browser adds for a
// preview and what ending the preview takes away again.
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSVideoTransition.h"

void CKSTimeline::setPreviewMode(bool on)
{
    m_previewMode = on;
    if (on)
        return;
    removePreviewObjects();
    previewStartPosition = -1;
}

void CKSTimeline::setPreviewPosition(const int64_t& end)
{
    m_previewEndPosition = end;
}

void CKSTimeline::removePreviewObjects()
{
    const int64_t count = videoTrackCount();
    if (count > 0) {
        CKSVideoTrack* last = getVideoTrackByIndex(unsigned(count - 1));
        if (last && last->previewFlag)
            removeVideoTrack(unsigned(last->getIndex()));
    }
    restoreSavedTransition();
    for (CKSTimelineFilter* filter = getFirstTimelineVideoFx(); filter;)
        filter =
            filter->previewFlag ? removeTimelineVideoFx(filter) : getNextTimelineVideoFx(filter);
}

// A preview transition on the first cut of track 1 gives way to the one it
// replaced, with that one's kind and display name: a built-in transition
// comes back by name, a packaged one by package id; none saved leaves the
// cut without one.
void CKSTimeline::restoreSavedTransition()
{
    CKSVideoTrack* track = getVideoTrackByIndex(1);
    if (!track || track->clipCount() <= 1)
        return;
    const CKSTransition* preview = track->getTransitionBySourceClipIndex(0);
    if (!preview || !preview->previewFlag)
        return;
    const int64_t duration = preview->getDuration();
    CKSVideoTransition* restored =
        savedTransitionKind == CKSVideoTransition::BuiltinKind && !savedTransitionId.isEmpty()
            ? track->setBuiltinTransition(0, savedTransitionId)
            : track->setPackagedTransition(0, savedTransitionId);
    if (restored) {
        restored->setDuration(duration, 1);
        restored->displayName = savedTransitionDisplayName;
    }
    savedTransitionId.clear();
    savedTransitionDisplayName.clear();
}
