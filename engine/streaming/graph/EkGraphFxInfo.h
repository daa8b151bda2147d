#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/project/EkEngineFxObjects.h"

#include <cstdint>

class SEkClipCallback;
class SEkTimelineCallback;
class SEkTrackCallback;

// What the graph reads about one clip effect, track filter or timeline
// filter, whichever callback reported it. The first overlay flag marks
// captions, the second animated stickers, the composite flag a filter of a
// track's second list (drawn over the composite of the tracks up to it).
struct SEkGraphFxInfo : SEkEngineFxObjects {
    // In force at the time (filters).
    bool covers(int64_t time) const { return inPoint <= time && time < outPoint; }
    uint32_t auxiliaryCount() const { return uint32_t(auxiliaryFiles.size()); }
    // The effect's internal name, made when asked: most runs never ask.
    CEkByteArray name() const { return engineEffectName.toUtf8(); }

    bool firstOverlay = false;
    bool secondOverlay = false;
    bool composite = false;
    bool raw = false;
    int64_t inPoint = 0;
    int64_t outPoint = 0;
};

// False when the owner does not know the id (or has no callback).
bool EkGetClipFxInfo(SEkClipCallback* callback, int64_t id, SEkGraphFxInfo* info);
bool EkGetTrackFilterInfo(SEkTrackCallback* callback, int64_t id, SEkGraphFxInfo* info);
bool EkGetTimelineFilterInfo(SEkTimelineCallback* callback, int64_t id, SEkGraphFxInfo* info);
