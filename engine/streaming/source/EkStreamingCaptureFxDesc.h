#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/core/text/EkString.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <cstdint>
#include <utility>
#include <vector>

// What the capture pseudo timeline shows besides the captured picture: clips
// played over it (the first list, on a track after the capture track) and
// under it (the second list, on a track before it), each clip after the
// other from the capture's start, the last one lasting to the timeline's end.
// The source sets the time range and the current time as it builds and
// plays the timeline. The audio effects apply to the sound of a recording
// that the engine writes, in order.
class CEkStreamingCaptureFxDesc : public CEkRefCountedObjBase {
public:
    struct SClip {
        CEkString path;
        int64_t duration = 0;
    };
    // An engine audio effect by internal name, whose settings the
    // application effect instance fills; holds a reference to the instance.
    struct SAudioEffect {
        SAudioEffect(CEkString name, CEkAppFxInstance* instance)
            : name(std::move(name)), instance(instance)
        {
            if (instance)
                instance->addRef();
        }
        SAudioEffect(const SAudioEffect& other) : SAudioEffect(other.name, other.instance) {}
        SAudioEffect& operator=(const SAudioEffect&) = delete;
        ~SAudioEffect()
        {
            if (instance)
                instance->release();
        }
        const CEkString name;
        CEkAppFxInstance* const instance;
    };

    std::vector<SClip> overlayClips;
    std::vector<SClip> underlayClips;
    std::vector<SAudioEffect> audioEffects;
    int64_t rangeStart = 0;
    int64_t rangeEnd = 0;
    int64_t currentTime = 0;
};
