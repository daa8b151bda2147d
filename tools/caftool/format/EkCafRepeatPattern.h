#pragma once

#include "engine/core/text/EkString.h"

// A segment of the sequence, in milliseconds, played count times (for ever
// when count is 0) before the sequence goes on.
struct SEkCafRepeatPattern {
    float start = 0;
    float end = 0;
    float count = 0;
};

// The repeat pattern of the companion file (cafPath + ".json", key
// "repeatPattern", "start;end;count"), fitted into a sequence of durationMs.
// False when there is none; a companion that exists but cannot be opened, or
// a pattern whose fitted end is not after its start, is logged at warning
// level.
bool EkLoadCafRepeatPattern(const CEkString& cafPath, float durationMs,
                            SEkCafRepeatPattern* pattern);
