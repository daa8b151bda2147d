#pragma once

#include "engine/project/EkEngineFxObjects.h"

#include <cstdint>
#include <vector>

struct IEkEffectSettings;
struct IUnknown;

// What the engine needs to draw one timeline-level filter.
struct SEkTimelineFilterInfo : SEkEngineFxObjects {
    bool caption = false;
    bool animatedSticker = false;
    int64_t inPoint = 0;
    int64_t outPoint = 0;
};

// How the streaming engine reads a timeline's own filters from its threads
// while the application may edit the timeline, and where it may keep one
// engine object across builds.
class SEkTimelineCallback {
public:
    // 0: the ids of all timeline-level filters in drawing order.
    virtual void getTimelineFilterIds(std::vector<int64_t>* ids) = 0;
    // 1: the engine objects, kind and time range of the filter with the id.
    virtual bool getTimelineFilterInfo(int64_t id, SEkTimelineFilterInfo* info) = 0;
    // 2: fills the engine settings of the filter with the id.
    virtual bool setupTimelineFilterSettings(int64_t id, IEkEffectSettings* settings) = 0;
    // 3: the cached object with its two values and a reference; the key, or
    // -1 with -1, INT64_MIN and null when the cache is empty.
    virtual int64_t queryCachedEngineObject(int64_t* value1, int64_t* value2,
                                            IUnknown** object) = 0;
    // 4: replaces the cached object when the key is the cache's.
    virtual void storeCachedEngineObject(int64_t key, IUnknown* object) = 0;

protected:
    ~SEkTimelineCallback() = default;
};
