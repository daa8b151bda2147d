/*
 * Adds captions to a video track, takes them off again and finds them by walking the list or by
 * timeline position. Both public ways of adding check the range and then share one internal step,
 * which wraps a new "Storyboard" effect instance in a caption, sets it up and puts it in the
 * CaptionList. The list's contents are read and changed under filterLock(), while argument checks
 * and setup stay outside it.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/captions/EkCaptionParamNames.h"
#include "engine/project/captions/EkProjTrackCaption.h"
#include "engine/project/effects/EkAppFxInstance.h"

bool CEkProjVideoTrack::addCaption(const CEkString& text, int64_t inPoint, int64_t duration,
                                   bool panoramic, const CEkString& styleId,
                                   CEkProjTrackCaption** caption)
{
    if (!isAttached() || !getTimeline() || inPoint < 0 || duration <= 0)
        return false;
    // Only the start has to lie inside the timeline. With a duration of 1000, an in point of 999
    // passes and 1000 is refused; a caption from 900 lasting 300 passes too, though it ends at
    // 1200.
    if (inPoint >= getTimeline()->getDuration()) {
        ekCritical("Timeline caption go beyond timeline duration!");
        return false;
    }
    return addCaptionInternal(text, inPoint, duration, false, panoramic, styleId, caption);
}

bool CEkProjVideoTrack::addModularCaption(const CEkString& text, int64_t inPoint, int64_t duration,
                                          CEkProjTrackCaption** caption)
{
    if (!isAttached() || inPoint < 0 || duration <= 0)
        return false;
    return addCaptionInternal(text, inPoint, duration, true, false, CEkString(), caption);
}

bool CEkProjVideoTrack::addCaptionInternal(const CEkString& text, int64_t inPoint, int64_t duration,
                                           bool modular, bool panoramic, const CEkString& styleId,
                                           CEkProjTrackCaption** caption)
{
    CEkAppFxInstance* instance = createVideoFxInstance("Storyboard");
    if (!instance)
        return false;
    // The id is taken once the instance exists, so a failed creation uses none up.
    instance->setFilterId(takeFilterId());
    instance->setBooleanVal(EkCaptionParam::IsCaption, true);
    CEkProjRef<CEkProjTrackCaption> added(
        new CEkProjTrackCaption(this, instance, text, modular, panoramic, context()));
    // Range and style are set before the caption enters the list, so a lookup by position does not
    // meet it half set up.
    added->setInitialRange(inPoint, inPoint + duration);
    if (modular)
        added->buildModularDescription({}, {}, {}, {}, {});
    else
        added->applyCaptionStyleInternal(styleId, true);
    bool listed;
    {
        std::lock_guard<std::mutex> lock(filterLock());
        listed = filterList(CaptionList)->add(added.get());
    }
    // The lock is already released here. A modular caption may be added without a timeline, hence
    // the fallback to the track's own context.
    if (!listed) {
        added->detach(getTimeline() ? getTimeline()->context() : context());
        return false;
    }
    // The caller gets a reference of its own, to be released by the caller; with a null pointer
    // none is taken.
    if (caption) {
        added->addRef();
        *caption = added.get();
    }
    return true;
}

CEkProjTrackCaption* CEkProjVideoTrack::removeCaption(CEkProjTrackCaption* caption)
{
    if (!caption || !isAttached() || !caption->getInstance())
        return nullptr;
    std::lock_guard<std::mutex> lock(filterLock());
    return static_cast<CEkProjTrackCaption*>(filterList(CaptionList)->remove(caption));
}

CEkProjTrackCaption* CEkProjVideoTrack::getFirstCaption() const
{
    if (!isAttached())
        return nullptr;
    std::lock_guard<std::mutex> lock(filterLock());
    return static_cast<CEkProjTrackCaption*>(filterList(CaptionList)->first());
}

CEkProjTrackCaption* CEkProjVideoTrack::getNextCaption(const CEkProjTrackCaption* caption) const
{
    // A caption from another list yields null, which a walking loop takes as the end.
    if (!isAttached() || !caption || caption->list() != filterList(CaptionList))
        return nullptr;
    std::lock_guard<std::mutex> lock(filterLock());
    return static_cast<CEkProjTrackCaption*>(filterList(CaptionList)->next(caption));
}

void CEkProjVideoTrack::getCaptionsByTimelinePosition(
    int64_t position, std::vector<CEkProjTrackCaption*>* captions) const
{
    if (!isAttached() || !captions)
        return;
    std::vector<CEkProjTrackFilter*> filters;
    {
        std::lock_guard<std::mutex> lock(filterLock());
        filterList(CaptionList)->filtersAt(position, &filters);
    }
    // Results are appended: what the caller's vector already holds stays in front of them.
    for (CEkProjTrackFilter* filter : filters)
        captions->push_back(static_cast<CEkProjTrackCaption*>(filter));
}
