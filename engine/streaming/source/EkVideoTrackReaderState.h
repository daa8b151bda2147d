#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/kernel/EkResult.h"
#include "engine/media/probing/EkAVFileExtraInfo.h"
#include "engine/media/readers/EkImageFileReader.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/media/readers/EkVideoFileReader.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/streaming/source/EkUnknownRef.h"

#include <cstdint>
#include <limits>
#include <vector>

class CEkStreamingClip;

constexpr int64_t kEkNoTimestamp = std::numeric_limits<int64_t>::min();

// How one compiled video track of a timeline reads its current clip. Every
// field goes back to its empty value together when the clip changes or
// ends; readers return to their pool or cache then.
struct SEkVideoTrackReaderState {
    const CEkStreamingClip* clip = nullptr;
    // Quarter turns the clip adds to the stream's rotation.
    int32_t extraRotation = 0;
    uint8_t panAndScan = 0;
    float pan = 0.0f;
    float scan = 0.0f;
    int32_t backgroundMode = 0;
    float backgroundColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float opacity = 1.0f;
    // The file delivers more than twice the frames the output needs.
    uint8_t fastSource = 0;
    uint8_t rawFirst = 0;
    uint8_t positionerEnabled = 0;
    SEkRational proxyScale{0, 1};
    CEkUnknownRef<IEkVideoFileReader> videoReader;
    CEkUnknownRef<IEkImageFileReader> imageReader;
    // Frames go to the GPU as half float.
    int32_t halfFloatUpload = 0;
    SEkVideoStreamInfo streamInfo;
    uint8_t endOfStream = 0;
    // Where the file's pictures ran out, short of the duration its header
    // declares or after the reads kept failing (kEkNoTimestamp while they
    // have not): the clip shows nothing from this file time on.
    int64_t picturesEnd = kEkNoTimestamp;
    // The stream time the clip ends at because of it, and whether the source
    // reported that yet (on its own thread: the reads may run on others).
    int64_t clipEndsAt = kEkNoTimestamp;
    uint8_t shortfallReported = 0;
    CEkUnknownRef<IEkAVFileExtraInfo> extraInfo;
    // Fast clips: the last read target, the stream time cues were built up
    // to (kEkNoTimestamp when none) and the file position of the last cue.
    int64_t cuePosition = 0;
    int64_t cueState = kEkNoTimestamp;
    int64_t cueEnd = 0;
    CEkVideoFrameRef previousFrame;
    int64_t previousTimestamp = kEkNoTimestamp;
    CEkVideoFrameRef currentFrame;
    int64_t currentTimestamp = kEkNoTimestamp;
    // The upright size the cached frames were asked at.
    uint32_t readWidth = 0;
    uint32_t readHeight = 0;
    int64_t lastRequestedPosition = 0;
    EkResult lastError = 0;
    // An effect of the clip works on host-memory frames.
    uint8_t needsHostFrames = 0;

    void dropCachedFrames()
    {
        previousFrame.reset();
        currentFrame.reset();
        previousTimestamp = currentTimestamp = kEkNoTimestamp;
    }
};

// The track states of one engine timeline, one per compiled video track.
struct SEkVideoSourceTimelineState {
    std::vector<SEkVideoTrackReaderState> tracks;
};
