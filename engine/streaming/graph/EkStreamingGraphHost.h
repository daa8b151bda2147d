#pragma once

#include "engine/core/text/EkByteArray.h"

#include <cstdint>

class SEkTimelineCallback;
struct IEkVideoEffect;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;
struct IEkVideoFrameAllocator;
struct SEkVideoResolution;

// What a node remembers of its last effect lookup: the instance and the
// version of the host's effect cache it was found in.
struct SEkEffectLookup {
    IEkVideoEffect* effect = nullptr;
    uint64_t version = 0;
};

// What the nodes of a video graph need from the component that renders it
// (the video processor): its effect instances, black frames, the caption
// budget and its thread's GPU resources. Called on that thread only.
class IEkStreamingGraphHost {
public:
    // The cached instance of the effect with a new reference; null (logged)
    // when it cannot be created.
    virtual IEkVideoEffect* getVideoEffect(const CEkByteArray& name) = 0;
    // The same instance without a reference, for a node's run: the host
    // keeps it alive at least until the run ends. With a lookup, a host
    // whose cache has not changed since may answer from it, and the lookup
    // is brought up to date.
    virtual IEkVideoEffect* findVideoEffect(const CEkByteArray& name, SEkEffectLookup* lookup) = 0;
    // A cleared frame with a new reference: pixel formats 12 and 13 on the
    // GPU, 10 in host memory; null otherwise.
    virtual IEkVideoFrame* createBlackFrame(const SEkVideoResolution& resolution,
                                            int32_t pixelFormat) = 0;
    // Whether a caption filter may keep its render resources.
    virtual bool admitCaption(int64_t filterId, SEkTimelineCallback* callback) = 0;
    // Held by the host: no reference for the caller.
    virtual IEkVideoFrameAllocator* gpuFrameAllocator() = 0;
    virtual IEkVideoEffectResourceManager* effectResourceManager() = 0;

protected:
    ~IEkStreamingGraphHost() = default;
};
