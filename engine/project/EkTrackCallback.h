#pragma once

#include "engine/core/kernel/EkVariant.h"
#include "engine/project/EkEngineFxObjects.h"

#include <cstdint>
#include <vector>

struct IEkEffectSettings;

// What the engine needs to draw one filter of a track.
struct SEkTrackFilterInfo : SEkEngineFxObjects {
    bool caption = false;
    bool animatedSticker = false;
    // Found in the track's second list of filters.
    bool secondList = false;
    int64_t inPoint = 0;
    int64_t outPoint = 0;
};

// How the streaming engine reads a track's filters and properties from its
// own threads while the application may edit the track.
class SEkTrackCallback {
public:
    // 0: the ids of the track's filters in drawing order.
    virtual void buildEngineTrack(std::vector<int64_t>* ids) = 0;
    // 1: the engine objects, kind and time range of the filter with the id.
    virtual bool getTrackFilterInfo(int64_t id, SEkTrackFilterInfo* info) = 0;
    // 2: fills the engine settings of the filter with the id.
    virtual bool setupTrackFilterSettings(int64_t id, IEkEffectSettings* settings) = 0;
    // 3: a named property; an invalid variant for unknown keys.
    virtual void getPropertyValue(CEkVariant* value, const CEkString& key) = 0;

protected:
    ~SEkTrackCallback() = default;
};
