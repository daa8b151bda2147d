#pragma once

#include "engine/media/readers/EkAudioFileReader.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/streaming/source/EkUnknownRef.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

class CEkStreamingClip;
struct SwrContext;

// Frees an FFmpeg resampling context.
struct SEkSwrContextDeleter {
    void operator()(SwrContext* context) const;
};
using EkSwrContextPtr = std::unique_ptr<SwrContext, SEkSwrContextDeleter>;

// How far one audio track of one timeline has read its clip.
struct SEkAudioTrackState {
    // Not owned: the clip belongs to the streaming timeline the source holds.
    CEkStreamingClip* clip = nullptr;
    // Null for a nested timeline clip and when opening failed.
    CEkUnknownRef<IEkAudioFileReader> reader;
    // Microseconds; the nested timeline's duration for a timeline clip.
    int64_t duration = 0;
    int32_t inputRate = 0;
    int32_t inputChannels = 0;
    // The reader has nothing more: silence until the clip's end.
    bool ended = false;
    int32_t inputFormat = -1;
    // Only when rates differ, the clip changes speed or a speed factor applies.
    EkSwrContextPtr resampler;
    // In input samples.
    int64_t readPosition = 0;
    // The first decoded buffer after a positioning, with its span in input
    // samples.
    CEkUnknownRef<IEkAudioSamples> pending;
    int64_t pendingStart = 0;
    int64_t pendingEnd = 0;
    // Resampled samples not yet delivered: `carryCount` from `carryOffset`.
    CEkUnknownRef<IEkAudioSamples> carry;
    int32_t carryCount = 0;
    int32_t carryOffset = 0;
};

// The audio tracks of one streaming timeline, in track order (A and B
// tracks separately), and where its look-ahead for web clips stands.
struct SEkAudioTimelineState {
    // The block time the look-ahead last ran for; -1 at every playback start.
    int64_t lastLookAheadTime = -1;
    // The start of the section the look-ahead found; none until then.
    int64_t nextLookAheadTime = INT64_MIN;
    std::vector<SEkAudioTrackState> tracks;
};
