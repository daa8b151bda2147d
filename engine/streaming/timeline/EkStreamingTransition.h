#pragma once

#include "engine/core/text/EkByteArray.h"

#include <cstdint>
#include <vector>

class CEkStreamingClip;
class SEkTransitionCallback;
struct IEkEffectContext;

// A compiled transition, owned by the A track of its pair. It keeps the
// engine effects it was given at build time alive as long as the timeline.
class CEkStreamingTransition {
public:
    CEkStreamingTransition() = default;
    CEkStreamingTransition(const CEkStreamingTransition&) = delete;
    CEkStreamingTransition& operator=(const CEkStreamingTransition&) = delete;
    ~CEkStreamingTransition();

    // Whether the transition is drawn at the stream time.
    bool covers(int64_t time) const { return effectIn <= time && time < effectOut; }

    CEkStreamingClip* sourceClip = nullptr;
    // Null until the next clip is compiled.
    CEkStreamingClip* destinationClip = nullptr;
    int64_t effectIn = 0;
    int64_t effectOut = 0;
    CEkByteArray effectName;
    // Counted; may be null.
    IEkEffectContext* engineEffect = nullptr;
    std::vector<CEkByteArray> subEffectNames;
    // One counted entry per name; entries may be null.
    std::vector<IEkEffectContext*> subEffects;
    SEkTransitionCallback* callback = nullptr;
};
