#pragma once

#include "engine/core/geometry/EkRational.h"

#include <cstdint>

struct SEkCafRepeatPattern;

// The frame index returned when no frame is shown.
constexpr uint32_t EkCafNoFrame = 0xFFFFFFFFu;

// The frame of a sequence of frameCount frames at frameRate to show at
// timeUs microseconds from its start, by the loop mode (EkCafLoopMode) and
// the repeat pattern when there is one. A time within 0.005 frame of a frame
// boundary counts as the next frame. A sequence without frames shows none.
uint32_t EkCafFrameIndexAt(const SEkRational& frameRate, uint32_t frameCount, int64_t timeUs,
                           int32_t loopMode, const SEkCafRepeatPattern* pattern);
