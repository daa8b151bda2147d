#pragma once
#include "engine/core/kernel/EkVariantMap.h"
#include <cstdint>
#include <vector>

// The output format rules of a conversion: the picture size, the audio rate
// and channels, the channel map and the frame-rate thinning, each decided from
// the source and the task's options.

struct SEkConvertVideoSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The source size, lowered to "convert_custom_video_height" when that is
// between 2 and the source height (width scaled to keep the shape), then each
// side rounded up to a multiple of 16 unless it is one of the common sizes.
SEkConvertVideoSize EkConvertOutputVideoSize(int32_t sourceWidth, int32_t sourceHeight,
                                             const EkVariantMap& options);

struct SEkConvertAudioFormat {
    int32_t sampleRate = 0;
    int32_t channelCount = 0;
};

// The source's rate, replaced by "convert_custom_audio_samplerate" from 8001
// to 127999, then kept within 8001 to 127999 (44100 below, 96000 above); the
// source's channels, lowered by a smaller non-zero "convert_custom_audio_channel".
SEkConvertAudioFormat EkConvertOutputAudioFormat(int32_t sourceRate, int32_t sourceChannels,
                                                 const EkVariantMap& options);

// "convert_audio_channel_map" as one source channel per output channel
// (0 left, 1 right): comma-separated "left" and "right", empty parts
// skipped, other parts logged and skipped; a map whose length differs from
// channelCount is logged and a longer one cut to it. Empty without the key.
std::vector<int32_t> EkParseAudioChannelMap(const EkVariantMap& options, int32_t channelCount);

// Microseconds between kept frames for "convert_custom_frame_rate" strictly
// between 5 and 120, else 0 (keep every frame).
int32_t EkConvertFrameInterval(const EkVariantMap& options);

// Whether a frame at output time t is kept when at most one frame per
// interval passes; next is the earliest time of the next kept frame (0 at
// the start of a pass). Never adds frames. Every frame passes without an
// interval.
bool EkAdmitThinnedFrame(int64_t t, int32_t interval, int64_t* next);
