/*
 * Answers the graph's questions about clips, tracks, timelines and transitions from lists and maps
 * a test has filled in. Ids come first, from getFxIds, buildEngineTrack or getTimelineFilterIds.
 * Each id can then be passed back to fetch an info and to have a settings object filled by the
 * test's fill function. Track and timeline share the file-local helpers for ids and filter infos,
 * while clip and track share the property lookup. The timeline also plays a one-entry frame cache
 * and is the only class here that owns a reference.
 */
#include "tests/engine/streaming/graph/EkGraphTestFakes.h"

#include "engine/render/frames/EkVideoFrame.h"

namespace {

// Appends without clearing, so an info that is used twice collects the files of both calls.
void takeFiles(const std::vector<std::string>& files, SEkEngineFxObjects* info)
{
    for (const std::string& file : files)
        info->auxiliaryFiles.push_back(CEkString(file.c_str()));
}

// Adds a reference that goes out with the info; the fake's own pointer stays uncounted.
void takeEffect(IEkEffectContext* effect, SEkEngineFxObjects* info)
{
    info->engineEffect = effect;
    if (effect)
        effect->AddRef();
}

// A template because track and timeline infos are different types with the same fields. The first
// filter with the id wins, and an unknown id returns false with the info untouched.
template <typename Info>
bool fillFilterInfo(const std::vector<SGraphFakeFilter>& filters, int64_t id, Info* info)
{
    for (const SGraphFakeFilter& filter : filters) {
        if (filter.id != id)
            continue;
        info->engineEffectName = CEkString(filter.name.c_str());
        takeFiles(filter.files, info);
        takeEffect(filter.engineEffect, info);
        info->inPoint = filter.in;
        info->outPoint = filter.out;
        info->caption = filter.caption;
        info->animatedSticker = filter.sticker;
        return true;
    }
    return false;
}

void filterIds(const std::vector<SGraphFakeFilter>& filters, std::vector<int64_t>* ids)
{
    ids->clear();
    for (const SGraphFakeFilter& filter : filters)
        ids->push_back(filter.id);
}

void property(const std::map<std::string, CEkVariant>& properties, CEkVariant* value,
              const CEkString& key)
{
    // The UTF-8 temporary lives until the end of this statement, long enough for find to build its
    // std::string key. A missing key yields a default CEkVariant, so the caller's old value does
    // not survive.
    const auto found = properties.find(key.toUtf8().constData());
    *value = found == properties.end() ? CEkVariant() : found->second;
}

} // namespace

void CGraphFakeClip::getFxIds(std::vector<int64_t>* ids, bool video)
{
    ids->clear();
    // As a project clip's, the list leaves out the positioner, which has a
    // node of its own.
    for (const SGraphFakeFx& fx : effects) {
        // With video false the list stays empty, whatever effects are set.
        if (video && fx.id != positionerId)
            ids->push_back(fx.id);
    }
}

// Searches the whole effects list, so the positioner is found here by id although getFxIds skips
// it.
bool CGraphFakeClip::getFxInfo(int64_t id, SEkClipFxInfo* info, bool)
{
    for (const SGraphFakeFx& fx : effects) {
        if (fx.id != id)
            continue;
        info->engineEffectName = CEkString(fx.name.c_str());
        takeFiles(fx.files, info);
        takeEffect(fx.engineEffect, info);
        info->raw = fx.raw;
        return true;
    }
    return false;
}

bool CGraphFakeClip::setupFxSettings(int64_t id, IEkEffectSettings* settings, bool)
{
    // The filler runs even when the settings are then refused, so a refusal can leave them already
    // filled.
    if (fill)
        fill(id, settings);
    return !refuseSettings;
}

void CGraphFakeClip::getPropertyValue(CEkVariant* value, const CEkString& key)
{
    property(properties, value, key);
}

void CGraphFakeTrack::buildEngineTrack(std::vector<int64_t>* ids)
{
    filterIds(filters, ids);
}

bool CGraphFakeTrack::getTrackFilterInfo(int64_t id, SEkTrackFilterInfo* info)
{
    if (!fillFilterInfo(filters, id, info))
        return false;
    // The composite flag exists only in track infos, so the shared helper cannot set it and the
    // filter is looked up again.
    for (const SGraphFakeFilter& filter : filters) {
        if (filter.id == id)
            info->secondList = filter.composite;
    }
    return true;
}

bool CGraphFakeTrack::setupTrackFilterSettings(int64_t id, IEkEffectSettings* settings)
{
    if (fill)
        fill(id, settings);
    return true;
}

void CGraphFakeTrack::getPropertyValue(CEkVariant* value, const CEkString& key)
{
    property(properties, value, key);
}

CGraphFakeTimeline::~CGraphFakeTimeline()
{
    if (cachedObject)
        cachedObject->Release();
}

void CGraphFakeTimeline::getTimelineFilterIds(std::vector<int64_t>* ids)
{
    filterIds(filters, ids);
}

bool CGraphFakeTimeline::getTimelineFilterInfo(int64_t id, SEkTimelineFilterInfo* info)
{
    return fillFilterInfo(filters, id, info);
}

bool CGraphFakeTimeline::setupTimelineFilterSettings(int64_t id, IEkEffectSettings* settings)
{
    if (fill)
        fill(id, settings);
    return !refuseSettings;
}

int64_t CGraphFakeTimeline::queryCachedEngineObject(int64_t* value1, int64_t* value2,
                                                    IUnknown** object)
{
    *value1 = cacheKey < 0 ? -1 : cachedFilterId;
    *value2 = cachedTime;
    *object = cacheKey < 0 ? nullptr : cachedObject;
    // The caller gets its own reference, which keeps the frame alive when a later store replaces
    // it.
    if (*object)
        (*object)->AddRef();
    return cacheKey;
}

void CGraphFakeTimeline::storeCachedEngineObject(int64_t key, IUnknown* object)
{
    // Logged before the key check, so rejected stores show up too: key 3 with a null object while
    // cacheKey is 5 adds "3 none" and leaves the cached frame alone.
    stores.push_back(std::to_string(key) + (object ? " frame" : " none"));
    if (key != cacheKey)
        return;
    // The new object is counted before the old one is released; storing the same object again
    // could otherwise destroy it in between.
    if (object)
        object->AddRef();
    if (cachedObject)
        cachedObject->Release();
    cachedObject = object;
}

bool CGraphFakeTransition::setupEffectSettings(IEkEffectSettings* settings, int64_t, int64_t)
{
    // Id -1 tells the filler that these are the transition's own settings; sub effects arrive with
    // their index.
    if (fill)
        fill(-1, settings);
    return true;
}

bool CGraphFakeTransition::setupSubFxSettings(int index, IEkEffectSettings* settings)
{
    if (fill)
        fill(index, settings);
    return true;
}
