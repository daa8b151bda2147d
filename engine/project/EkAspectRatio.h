#pragma once

#include <cstdint>

// Aspect-ratio flags: 1 16:9, 2 1:1, 4 9:16, 8 4:3, 16 3:4, 32 2:1, 64 1:2,
// 128 2.39:1, 256 2.55:1, 512 21:9, 1024 9:21.

// The flag of the nearest supported ratio by absolute difference; on equal
// distance the earlier of 16:9, 9:16, 1:1, 4:3, 3:4, 2:1, 1:2, 2.39, 2.55,
// 21:9, 9:21 wins. A ratio that is not finite gives 16:9.
uint32_t EkGetAspectRatioFlag(float ratio);

// The index effect settings take: 1 to 10 for the flags 2 to 1024, 0 for 16:9
// and any other value.
int EkAspectRatioFlagToIndex(uint32_t flag);

// 2 to the power index for 1 to 10, 1 for any other index.
uint32_t EkAspectRatioIndexToFlag(int index);
