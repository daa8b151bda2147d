#pragma once

#include "engine/project/EkVideoResolution.h"

#include <cstdint>

class CEkStreamingTimeline;

// Request flags of a streaming operation that the video processor reads.
enum EkStreamingRequestFlags : int32_t {
    // Frames go out unpaced; a seek frame also goes to the host frame callback.
    EkRequestUnpaced = 0x1,
    // Every prepared source frame of a playback goes to the host frame callback.
    EkRequestHostSourceFrames = 0x2,
    // Every finished playback frame goes to the host frame callback.
    EkRequestHostOutputFrames = 0x4,
    // Seek frames feed external-context effects with their host copy.
    EkRequestSeekExternalContext = 0x10,
    // Playback frames feed external-context effects with their host copy.
    EkRequestPlaybackExternalContext = 0x20,
    // Seek: the captured host frame is the external context; playback: the
    // prepared source frame rides on the output frame.
    EkRequestSeekCapturedContext = 0x100,
    EkRequestPlaybackCapturedContext = 0x800,
};

// One timeline to render at one stream time for one output frame. The video
// source makes it; the video processor builds a graph from it and destroys
// it. Holds a counted reference to its timeline.
struct SEkStreamingOperation {
    SEkStreamingOperation() = default;
    SEkStreamingOperation(const SEkStreamingOperation&) = delete;
    SEkStreamingOperation& operator=(const SEkStreamingOperation&) = delete;
    ~SEkStreamingOperation();

    // Takes a reference.
    void setTimeline(CEkStreamingTimeline* timeline);

    CEkStreamingTimeline* timeline = nullptr;
    // The top timeline of the output frame rather than a nested one.
    bool topLevel = false;
    // The video source's output frame number, shared by every operation of
    // one output frame.
    int64_t streamingNumber = 0;
    // Numbers the operations of one output frame: the top timeline first.
    int64_t sequenceNumber = 0;
    int64_t streamTime = 0;
    int32_t targetId = 0;
    SEkVideoResolution resolution;
    // A seek's request is served even while the processor stops.
    bool seek = false;
    int32_t requestFlags = 0;
    float halfFloatGain = 1.0f;
};
