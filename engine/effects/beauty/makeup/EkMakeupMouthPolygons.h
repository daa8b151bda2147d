#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <vector>

// A landmark of the mouth outline: set 0 holds the 106 face points, set 1
// the 134 extra points of lips and eyes.
struct SEkMakeupLandmarkRef {
    int32_t set;
    int32_t index;
};
using EkMakeupPolygon = std::vector<SEkMakeupLandmarkRef>;

// The polygons confining a part's regional layers (only "lip" has them):
// upper and lower lip, in the extra layout when useExtraLayout is set.
const std::vector<EkMakeupPolygon>& EkMakeupPartPolygons(const CEkString& part,
                                                         bool useExtraLayout);
