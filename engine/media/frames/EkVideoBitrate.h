#pragma once

#include "engine/media/readers/EkVideoFileReader.h"

#include <cstdint>

// Writer options the bitrate rule reads.
// A fixed bitrate in bits per second; 0 or absent lets the rule decide.
constexpr char EkWriterOptionVideoBitrate[] = "video-bitrate";
// 0 and 1 are the two lower quality grades; anything else is the default one.
constexpr char EkWriterOptionVideoBitrateGrade[] = "video-bitrate-grade";
// Scales the computed bitrate.
constexpr char EkWriterOptionVideoBitrateMultiplier[] = "video-bitrate-multiplier";

// The one bitrate rule of exports and capture recordings: the bitrate grows with
// the pixel count from a per-grade reference, unless the options fix it.
int64_t EkComputeVideoBitrate(uint32_t width, uint32_t height, const EkVariantMap& options);
