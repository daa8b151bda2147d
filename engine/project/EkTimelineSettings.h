#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/project/EkVideoResolution.h"

#include <cstdint>

// Output sound of a timeline.
struct SEkAudioResolution {
    int sampleRate = 0;
    int sampleFormat = 0;
    int channelCount = 0;
};

// The checks the streaming context makes before it creates a timeline, each
// refusal logged at the critical level. The pixel limit grows with the
// context's creation flags 1, 4 and 0x80 (the largest present decides); the
// alignment check is skipped on request.
bool EkCheckVideoSize(uint32_t width, uint32_t height, int32_t contextFlags,
                      bool skipAlignment = false);
bool EkCheckTimelineParameters(const SEkVideoResolution& video, const SEkRational& frameRate,
                               const SEkAudioResolution& audio, int32_t contextFlags);

// The aspect-ratio flag of a picture: width x pixel aspect ratio / height in
// single precision. A pixel aspect ratio with a zero term counts as square.
uint32_t EkVideoAspectRatioFlag(const SEkVideoResolution& video);
