// The timeline's answers to the engine's timeline callback slots.
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/params/EkFxParamVal.h"
#include "engine/project/effects/EkProjTimelineFilter.h"

namespace {

// The engine parameter that marks the theme's title caption.
constexpr int32_t kThemeTitleCaptionParam = 610;

} // namespace

// Takes m_filterListLock itself. That is a plain std::mutex, which can't be locked twice by one
// thread, so callers must not hold it already.
EkFilterOrder CEkProjTimeline::drawingEntries(FilterListKind kind) const
{
    std::lock_guard<std::mutex> lock(m_filterListLock);
    return EkFilterOrderOf(*m_filterLists[kind]);
}

// Appends to ids without clearing it. The lists are read under separate short locks, so the result
// is not one atomic snapshot: a filter added between two reads can show up in a later part only.
void CEkProjTimeline::getTimelineFilterIds(std::vector<int64_t>* ids)
{
    if (!ids)
        return;
    EkFilterOrder videoFx = drawingEntries(VideoFxList);
    EkSortFiltersByNearZ(&videoFx);
    EkFilterOrder themeFx;
    std::vector<int64_t> spans;
    {
        std::lock_guard<std::mutex> lock(m_filterListLock);
        // Theme effects have no list entry to take an order from, so they get zeros in front of
        // their id. In the global branch they are sorted with those zeros.
        for (const CEkAppFxInstance* instance : m_themeFx)
            themeFx.push_back({0.0f, 0, instance->getFilterId()});
        for (const SEkTimelineEffectSpan& span : m_timelineEffectSpans)
            spans.push_back(span.instance->getFilterId());
    }
    // Read after the block above has released the mutex, because drawingEntries locks it again for
    // each list.
    EkFilterOrder kinds[] = {drawingEntries(AnimatedStickerList), drawingEntries(CaptionList),
                             drawingEntries(CompoundCaptionList)};
    // With a global order, one sort by Z spans every kind, so a caption can land below a video
    // effect. Otherwise the kinds stay in fixed groups: video effects, theme effects, stickers,
    // captions, compound captions, with a Z sort only inside each of the last three.
    if (isGlobalFilterZOrder()) {
        EkFilterOrder all = std::move(videoFx);
        all.insert(all.end(), themeFx.begin(), themeFx.end());
        for (const EkFilterOrder& kind : kinds)
            all.insert(all.end(), kind.begin(), kind.end());
        EkSortFiltersByZ(&all);
        EkAppendFilterIds(all, ids);
    }
    else {
        EkAppendFilterIds(videoFx, ids);
        EkAppendFilterIds(themeFx, ids);
        for (EkFilterOrder& kind : kinds) {
            EkSortFiltersByZ(&kind);
            EkAppendFilterIds(kind, ids);
        }
    }
    // Span effects such as the theme's ending go last in both modes, whatever the Z values of the
    // others.
    ids->insert(ids->end(), spans.begin(), spans.end());
}

// Does not lock, so the caller must hold m_filterListLock while it runs. The theme's standing
// effects are searched first and cover 0 to the main content's end; a span reports its own range.
// On a miss the two points are left untouched.
CEkAppFxInstance* CEkProjTimeline::findThemeEffect(int64_t id, int64_t* inPoint,
                                                   int64_t* outPoint) const
{
    for (CEkAppFxInstance* instance : m_themeFx) {
        if (instance->getFilterId() == id) {
            *inPoint = 0;
            *outPoint = m_mainContentDuration;
            return instance;
        }
    }
    for (const SEkTimelineEffectSpan& span : m_timelineEffectSpans) {
        if (span.instance->getFilterId() == id) {
            *inPoint = span.inPoint;
            *outPoint = span.outPoint;
            return span.instance;
        }
    }
    return nullptr;
}

// Searches the lists one at a time, locking afresh for each. On a hit the held lock is moved out
// to the caller, which keeps the filter listed for as long as the caller holds it. On a miss the
// result is FilterListCount, *filter is null and *lock is empty, so the caller may lock the mutex
// again.
CEkProjTimeline::FilterListKind
CEkProjTimeline::findFilterList(int64_t id, std::unique_lock<std::mutex>* lock,
                                CEkProjTimelineFilter** filter) const
{
    for (int kind = 0; kind < FilterListCount; ++kind) {
        std::unique_lock<std::mutex> listLock(m_filterListLock);
        if ((*filter = m_filterLists[kind]->findById(id)) != nullptr) {
            *lock = std::move(listLock);
            return FilterListKind(kind);
        }
    }
    return FilterListCount;
}

bool CEkProjTimeline::getTimelineFilterInfo(int64_t id, SEkTimelineFilterInfo* info)
{
    if (!info)
        return false;
    std::unique_lock<std::mutex> lock;
    CEkProjTimelineFilter* filter = nullptr;
    const FilterListKind kind = findFilterList(id, &lock, &filter);
    // The lock from the search is empty here, which is why themeLock can take the same mutex
    // without blocking on itself.
    if (kind == FilterListCount) {
        // The theme's own effects, over the main content or their span.
        std::lock_guard<std::mutex> themeLock(m_filterListLock);
        int64_t inPoint = 0;
        int64_t outPoint = 0;
        CEkAppFxInstance* instance = findThemeEffect(id, &inPoint, &outPoint);
        if (!instance || !info->take(instance, SEkEffectInfo::VideoContext))
            return false;
        info->inPoint = inPoint;
        info->outPoint = outPoint;
        info->animatedSticker = info->caption = false;
        return true;
    }
    if (!info->take(filter->getInstance(), SEkEffectInfo::VideoContext))
        return false;
    info->inPoint = filter->getInPoint();
    info->outPoint = filter->getOutPoint();
    info->animatedSticker = kind == AnimatedStickerList;
    info->caption = kind == CaptionList || kind == CompoundCaptionList;
    return true;
}

bool CEkProjTimeline::setupTimelineFilterSettings(int64_t id, IEkEffectSettings* settings)
{
    if (!settings)
        return false;
    std::unique_lock<std::mutex> lock;
    CEkProjTimelineFilter* filter = nullptr;
    const FilterListKind kind = findFilterList(id, &lock, &filter);
    if (kind == FilterListCount) {
        std::lock_guard<std::mutex> themeLock(m_filterListLock);
        int64_t inPoint = 0;
        int64_t outPoint = 0;
        CEkAppFxInstance* instance = findThemeEffect(id, &inPoint, &outPoint);
        if (!instance)
            return false;
        // Theme effects return here, so the title caption parameter below is set for listed
        // captions alone.
        instance->setupEffectSettings(settings);
        return true;
    }
    if (!filter->getInstance())
        return false;
    filter->getInstance()->setupEffectSettings(settings);
    // Only the caption the theme made its title; none without a theme.
    if (kind == CaptionList && m_themeTitleCaptionId >= 0 && id == m_themeTitleCaptionId)
        settings->SetParamValue(kThemeTitleCaptionParam, SEkFxParamVal::fromBool(true));
    return true;
}

// A negative key means an empty cache, answered with -1, INT64_MIN and a null object. Each out
// pointer may be null. The AddRef happens under the lock, before another thread can clear the
// cache, and the caller must release that reference.
int64_t CEkProjTimeline::queryCachedEngineObject(int64_t* value1, int64_t* value2,
                                                 IUnknown** object)
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    const bool empty = m_cacheKey < 0;
    if (value1)
        *value1 = empty ? -1 : m_cacheValue1;
    if (value2)
        *value2 = empty ? INT64_MIN : m_cacheValue2;
    if (object) {
        *object = empty ? nullptr : m_cachedObject;
        if (*object)
            (*object)->AddRef();
    }
    return empty ? -1 : m_cacheKey;
}

void CEkProjTimeline::storeCachedEngineObject(int64_t key, IUnknown* object)
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    // An object that arrives for a key the cache no longer holds is dropped, and no reference is
    // taken.
    if (key != m_cacheKey)
        return;
    // The new object gains its reference before the old one loses its own, so storing the same
    // object again can't bring its count to zero in between.
    if (object)
        object->AddRef();
    if (m_cachedObject)
        m_cachedObject->Release();
    m_cachedObject = object;
}

// Resets the fields to the same values that the query reports for an empty cache.
void CEkProjTimeline::clearEngineObjectCache()
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    if (m_cachedObject)
        m_cachedObject->Release();
    m_cachedObject = nullptr;
    m_cacheKey = -1;
    m_cacheValue1 = -1;
    m_cacheValue2 = INT64_MIN;
}
