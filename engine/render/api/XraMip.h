#pragma once

#include "engine/render/api/XraSize.h"

// The number of levels of a full mip chain: floor(log2(max(w, h))) + 1.
int32_t XraMipLevelCount(int32_t width, int32_t height);
// The size of one level: each dimension shifted right by the level, at least 1.
SXraSize XraMipLevelSize(const SXraSize& size, int32_t level);
