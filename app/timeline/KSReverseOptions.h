#pragma once

#include "engine/core/kernel/EkVariantMap.h"

struct SEkAVFileInfo;

// The convertor options of a reversed copy: audio cached for reversing,
// 30 frames per second, and 720 pixels on the shorter side of landscape or
// square media, or the matching height for portrait media (as displayed, so
// a quarter-turn rotation swaps the probed width and height).
EkVariantMap KSReverseConversionOptions(const SEkAVFileInfo& info);
