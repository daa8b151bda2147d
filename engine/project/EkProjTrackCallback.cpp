// The track's answers to the engine's track callback slots.
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/captions/EkProjTrackCompoundCaption.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjTrackFilter.h"

#include "engine/effects/framework/EkEffectDescriptor.h"

#include <algorithm>

namespace {

// The order in which lookups by id search the lists.
constexpr CEkProjTrack::FilterListKind kLookupOrder[] = {
    CEkProjTrack::TrackVideoFxList, CEkProjTrack::AnimatedStickerList, CEkProjTrack::CaptionList,
    CEkProjTrack::CompoundCaptionList, CEkProjTrack::TrackFilterList};

} // namespace

// Holds the filter lock just for one list and returns a copy, so the caller can sort without
// blocking edits. std::mutex is not recursive, so a caller must not already hold m_filterLock.
EkFilterOrder CEkProjTrack::drawingEntries(FilterListKind kind) const
{
    std::lock_guard<std::mutex> lock(m_filterLock);
    if (kind != CompoundCaptionList)
        return EkFilterOrderOf(*m_filterLists[kind]);
    // Each item of a compound caption is drawn as a filter of its own, at
    // the group's z, in ascending render order.
    EkFilterOrder entries;
    const CEkProjTrackFilterList& list = *m_filterLists[kind];
    for (const CEkProjTrackFilter* filter = list.first(); filter; filter = list.next(filter)) {
        const auto* caption = static_cast<const CEkProjTrackCompoundCaption*>(filter);
        std::vector<const SEkCompoundCaptionItem*> items;
        for (int i = 0; i < caption->getCaptionCount(); ++i)
            items.push_back(caption->getItem(i));
        // Items of equal render order keep their index order. Render orders 2, 0, 1 give the items
        // in the order 1, 2, 0.
        std::stable_sort(items.begin(), items.end(), [](const auto* a, const auto* b) {
            return a->renderOrder < b->renderOrder;
        });
        for (const SEkCompoundCaptionItem* item : items)
            entries.push_back({caption->getZValue(), item->instance->getCreationSequence(),
                               item->instance->getFilterId()});
    }
    return entries;
}

// Copies each list through drawingEntries, which takes and drops the lock itself, then sorts the
// copies and appends their ids. An audio track, or one without a timeline, leaves ids untouched.
void CEkProjTrack::buildEngineTrack(std::vector<int64_t>* ids)
{
    if (!ids || m_trackType == AudioTrack || !m_timeline)
        return;
    EkFilterOrder videoFx = drawingEntries(TrackVideoFxList);
    EkSortFiltersByNearZ(&videoFx);
    EkFilterOrder secondList = drawingEntries(TrackFilterList);
    EkSortFiltersByNearZ(&secondList);
    EkFilterOrder kinds[] = {drawingEntries(AnimatedStickerList), drawingEntries(CaptionList),
                             drawingEntries(CompoundCaptionList)};
    // With a global order, video effects, stickers and both kinds of captions are merged and
    // sorted by z together, so a sticker may land between two captions. Otherwise each kind stays
    // one block, in the order video effects, stickers, captions, compound captions, and z sorts
    // only inside a block.
    if (m_timeline->isGlobalFilterZOrder()) {
        EkFilterOrder all = std::move(videoFx);
        for (const EkFilterOrder& kind : kinds)
            all.insert(all.end(), kind.begin(), kind.end());
        EkSortFiltersByZ(&all);
        EkAppendFilterIds(all, ids);
    }
    else {
        EkAppendFilterIds(videoFx, ids);
        for (EkFilterOrder& kind : kinds) {
            EkSortFiltersByZ(&kind);
            EkAppendFilterIds(kind, ids);
        }
    }
    // The second list stays out of the global order: its ids come last in both branches.
    EkAppendFilterIds(secondList, ids);
}

// Tries the lists in kLookupOrder and takes the lock afresh for each. On a hit the held lock moves
// into *lock, which keeps filter and instance in place while the caller reads them. A miss answers
// FilterListCount and leaves *lock empty.
CEkProjTrack::FilterListKind CEkProjTrack::findFilterList(int64_t id,
                                                          std::unique_lock<std::mutex>* lock,
                                                          CEkProjTrackFilter** filter,
                                                          CEkAppFxInstance** instance) const
{
    for (FilterListKind kind : kLookupOrder) {
        std::unique_lock<std::mutex> listLock(m_filterLock);
        if (kind == CompoundCaptionList) {
            // A compound caption is found by the id of one of its items. The map answers the
            // caption and the item's index, so the filter is the whole group while the instance
            // belongs to the single item.
            const auto item = m_compoundCaptionItems.find(id);
            if (item == m_compoundCaptionItems.end())
                continue;
            *filter = item->second.first;
            *instance = item->second.first->getItem(item->second.second)->instance.get();
        }
        else if ((*filter = m_filterLists[kind]->findById(id)) != nullptr) {
            *instance = (*filter)->getInstance();
        }
        else {
            continue;
        }
        *lock = std::move(listLock);
        return kind;
    }
    return FilterListCount;
}

// Combines the effect data of the instance with the times of the filter. The lock from
// findFilterList lasts until the return, so both come from the same state of the track.
bool CEkProjTrack::getTrackFilterInfo(int64_t id, SEkTrackFilterInfo* info)
{
    if (!info || m_trackType == AudioTrack)
        return false;
    std::unique_lock<std::mutex> lock;
    CEkProjTrackFilter* filter = nullptr;
    CEkAppFxInstance* instance = nullptr;
    const FilterListKind kind = findFilterList(id, &lock, &filter, &instance);
    if (kind == FilterListCount || !info->take(instance, SEkEffectInfo::VideoContext))
        return false;
    // Items of a compound caption report the times of the whole caption. An open out point is
    // passed on as it is, not replaced by the track's duration as filtersAt does.
    info->inPoint = filter->getInPoint();
    info->outPoint = filter->getOutPoint();
    switch (kind) {
    case TrackVideoFxList:
        info->caption = info->animatedSticker = info->secondList = false;
        break;
    case AnimatedStickerList:
        info->animatedSticker = true;
        info->caption = false;
        break;
    case CaptionList:
    case CompoundCaptionList:
        info->caption = true;
        info->animatedSticker = false;
        break;
    default:
        info->caption = info->animatedSticker = false;
        info->secondList = true;
        break;
    }
    return true;
}

// The filter lock is still held during setupEffectSettings, so nothing that call reaches may take
// it again.
bool CEkProjTrack::setupTrackFilterSettings(int64_t id, IEkEffectSettings* settings)
{
    if (!settings || m_trackType == AudioTrack)
        return false;
    std::unique_lock<std::mutex> lock;
    CEkProjTrackFilter* filter = nullptr;
    CEkAppFxInstance* instance = nullptr;
    if (findFilterList(id, &lock, &filter, &instance) == FilterListCount || !instance)
        return false;
    instance->setupEffectSettings(settings);
    return true;
}

// The base track knows no properties: whatever the key, the answer is an empty variant.
void CEkProjTrack::getPropertyValue(CEkVariant* value, const CEkString&)
{
    if (value)
        *value = CEkVariant();
}

bool CEkProjVideoTrack::getOriginalRender() const
{
    std::shared_lock<std::shared_mutex> lock(m_renderLock);
    return m_originalRender;
}

// Copies numerator and denominator under one shared lock, so a reader can't pair a new numerator
// with an old denominator.
SEkRational CEkProjVideoTrack::getProxyScale() const
{
    std::shared_lock<std::shared_mutex> lock(m_renderLock);
    return m_proxyScale;
}

uint64_t CEkProjVideoTrack::getPackedProxyScale() const
{
    const SEkRational scale = getProxyScale();
    // Numerator in the high 32 bits, denominator in the low 32: a scale of 1/2 packs to
    // 4294967298. The casts to uint32_t come first so that a negative denominator can't spread its
    // sign into the high half.
    return (uint64_t(uint32_t(scale.num)) << 32) | uint32_t(scale.den);
}

// Each getter takes the render lock itself, so this method must not hold it. An unknown key gives
// an empty variant, as in the base track.
void CEkProjVideoTrack::getPropertyValue(CEkVariant* value, const CEkString& key)
{
    if (!value)
        return;
    const std::string name = key.toUtf8().constData();
    if (name == "videotrack-original-render")
        *value = CEkVariant(getOriginalRender());
    else if (name == "videotrack-proxy-scale")
        *value = CEkVariant((unsigned long long)getPackedProxyScale());
    else
        *value = CEkVariant();
}
