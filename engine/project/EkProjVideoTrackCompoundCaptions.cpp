// Compound captions on a video track.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/captions/EkProjTrackCompoundCaption.h"
#include "engine/project/effects/EkAppFxInstance.h"

bool CEkProjVideoTrack::addCompoundCaption(int64_t inPoint, int64_t duration,
                                           const CEkString& packageId,
                                           CEkProjTrackCompoundCaption** caption)
{
    CEkProjTimeline* timeline = getTimeline();
    if (!isAttached() || !timeline || inPoint < 0 || duration <= 0 || packageId.isEmpty())
        return false;
    if (inPoint >= timeline->getDuration()) {
        ekCritical("Timeline compound caption go beyond timeline duration!");
        return false;
    }
    // The instance is made before the package is looked up, so each failure from here on has to
    // give it back.
    CEkAppFxInstance* instance = createVideoFxInstance("Storyboard");
    if (!instance)
        return false;
    const CEkByteArray id = packageId.toUtf8();
    const IEkCompoundCaptionAssetPackage* package = context()->getCompoundCaptionPackage(packageId);
    if (!package || !package->isUsable()) {
        if (!package)
            ekCritical("Invalid compound caption package id %s", id.constData());
        else
            ekCritical("Compound caption package %s was not in an usable status!", id.constData());
        // No caption holds the instance yet, so it is given back by hand, its engine effects first
        // and its reference last. Once the caption is built, failures go through the caption's
        // detach() instead.
        instance->releaseEngineEffects(context());
        instance->release();
        return false;
    }
    // One source per caption in the package, in package order. Each takes its own filter id from
    // the track, and its style file is the one for the timeline's present aspect ratio.
    std::vector<SEkCompoundCaptionItemSource> sources;
    const uint32_t aspectFlag = timeline->getAspectRatioFlag();
    for (int i = 0; i < package->captionCount(); ++i)
        sources.push_back({package->captionStyleFilePath(i, aspectFlag),
                           package->placeholderText(i), package->renderOrder(i), takeFilterId()});
    CEkProjRef<CEkProjTrackCompoundCaption> added(
        new CEkProjTrackCompoundCaption(this, instance, packageId, package->directory(),
                                        package->frameBounding(), sources, context()));
    // The constructor cannot return a failure, so the item count reports it: if the package has 3
    // captions and only 2 items were built, the whole compound caption is given up.
    if (added->getCaptionCount() != package->captionCount()) {
        added->detach(timeline->context());
        return false;
    }
    added->setInitialRange(inPoint, inPoint + duration);
    added->setDuration(duration);
    if (!listCompoundCaption(added.get())) {
        added->detach(timeline->context());
        return false;
    }
    if (caption) {
        added->addRef();
        *caption = added.get();
    }
    return true;
}

// Adds the caption to the list and maps each item's filter id to the caption and the item's index,
// so three items give three entries with indexes 0, 1 and 2. One lock covers both steps, which
// keeps list and map in agreement for others who take it. A refused caption leaves the map
// untouched.
bool CEkProjVideoTrack::listCompoundCaption(CEkProjTrackCompoundCaption* caption)
{
    std::lock_guard<std::mutex> lock(filterLock());
    if (!filterList(CompoundCaptionList)->add(caption))
        return false;
    for (int i = 0; i < caption->getCaptionCount(); ++i)
        m_compoundCaptionItems[caption->getItem(i)->instance->getFilterId()] = {caption, i};
    return true;
}

CEkProjTrackCompoundCaption*
CEkProjVideoTrack::removeCompoundCaption(CEkProjTrackCompoundCaption* caption)
{
    if (!caption || !isAttached() || !caption->getInstance())
        return nullptr;
    std::lock_guard<std::mutex> lock(filterLock());
    // Membership is checked before anything is erased, so a caption from another list cannot cost
    // this track its map entries.
    if (caption->list() != filterList(CompoundCaptionList))
        return nullptr;
    // The entries point at the caption and are found through its items, so they go first, while
    // the caption is still in the list.
    for (int i = 0; i < caption->getCaptionCount(); ++i)
        m_compoundCaptionItems.erase(caption->getItem(i)->instance->getFilterId());
    return static_cast<CEkProjTrackCompoundCaption*>(
        filterList(CompoundCaptionList)->remove(caption));
}

CEkProjTrackCompoundCaption* CEkProjVideoTrack::getFirstCompoundCaption() const
{
    return firstFilterOf<CEkProjTrackCompoundCaption>(CompoundCaptionList);
}

CEkProjTrackCompoundCaption*
CEkProjVideoTrack::getNextCompoundCaption(const CEkProjTrackCompoundCaption* caption) const
{
    return nextFilterOf(CompoundCaptionList, caption);
}

void CEkProjVideoTrack::getCompoundCaptionsByTimelinePosition(
    int64_t position, std::vector<CEkProjTrackCompoundCaption*>* captions) const
{
    filtersOfAt(CompoundCaptionList, position, captions);
}
