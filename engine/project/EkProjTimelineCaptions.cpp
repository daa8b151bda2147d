/*
 * Creates captions on the timeline and refits captions and stickers when the video size or aspect
 * ratio changes. A new caption is fully set up on its own first, with id, role, range and style,
 * and joins the caption list as the last step, the only one done under the filter-list mutex.
 * Refitting covers the captions and stickers of each video track first, then the timeline's own
 * caption list.
 */
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/captions/EkCaptionParamNames.h"
#include "engine/project/captions/EkProjTimelineCaption.h"
#include "engine/project/captions/EkProjTrackCaption.h"
#include "engine/project/captions/EkProjTrackCompoundCaption.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjTrackAnimatedSticker.h"

bool CEkProjTimeline::addTimelineCaption(const CEkString& text, int64_t inPoint, int64_t duration,
                                         int32_t role, const CEkString* styleId, bool modular,
                                         bool panoramic, CEkProjTimelineCaption** caption)
{
    if (!isAttached())
        return false;
    CEkAppFxInstance* instance = createVideoFxInstance("Storyboard");
    if (!instance)
        return false;
    // The id must be set before the caption is listed, since the list copies it into its id map on
    // insert.
    instance->setFilterId(takeFilterId());
    instance->setBooleanVal(EkCaptionParam::IsCaption, true);
    CEkProjRef<CEkProjTimelineCaption> added(
        new CEkProjTimelineCaption(this, instance, text, modular, panoramic, context()));
    added->setRole(role);
    // The list orders by in point, so the range has to be known before the insert. Only the out
    // point is derived: 100 with a duration of 50 gives 100 to 150.
    added->setInitialRange(inPoint, inPoint + duration);
    // A modular caption starts from an empty description, and a style id passed along with it is
    // ignored.
    if (modular)
        added->buildModularDescription({}, {}, {}, {}, {});
    else if (styleId)
        added->applyCaptionStyleInternal(*styleId, true);
    bool listed;
    {
        std::lock_guard<std::mutex> lock(m_filterListLock);
        listed = m_filterLists[CaptionList]->insert(added.get());
    }
    if (!listed) {
        added->detach(context());
        return false;
    }
    if (caption) {
        // The caller gets a reference of its own, apart from the list's. On failure *caption is
        // not written.
        added->addRef();
        *caption = added.get();
    }
    return true;
}

// Outside the filter-list mutex: re-applying a caption reaches the context.
// Captions dressed by the theme keep the theme's description.
void CEkProjTimeline::refitCaptionsToVideoSize()
{
    for (CEkProjVideoTrack* track : m_videoTracks) {
        for (CEkProjTrackCaption* caption = track->getFirstCaption(); caption;
             caption = track->getNextCaption(caption))
            caption->onTimelineAspectRatioChanged(m_aspectRatioFlag);
        for (CEkProjTrackCompoundCaption* caption = track->getFirstCompoundCaption(); caption;
             caption = track->getNextCompoundCaption(caption))
            caption->onTimelineAspectRatioChanged(m_aspectRatioFlag);
        for (CEkProjTrackAnimatedSticker* sticker = track->getFirstAnimatedSticker(); sticker;
             sticker = track->getNextAnimatedSticker(sticker))
            sticker->onTimelineSizeChanged(m_videoResolution);
    }
    std::vector<CEkProjTimelineFilter*> captions;
    {
        std::lock_guard<std::mutex> lock(m_filterListLock);
        const CEkProjTimelineFilterList& list = *m_filterLists[CaptionList];
        for (CEkProjTimelineFilter* filter = list.first(); filter; filter = list.next(filter))
            captions.push_back(filter);
    }
    for (CEkProjTimelineFilter* filter : captions) {
        // The cast relies on this list holding nothing but CEkProjTimelineCaption objects.
        auto* caption = static_cast<CEkProjTimelineCaption*>(filter);
        if (caption->getStyleKind() != CEkProjCaption::ThemeStyle)
            caption->onTimelineAspectRatioChanged(m_aspectRatioFlag);
    }
}
