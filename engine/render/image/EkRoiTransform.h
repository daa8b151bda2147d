#pragma once

#include "engine/core/geometry/EkRect.h"

// How image motion places a region of interest of a source on an output:
// scale about `anchor`, then move by `translation` (canvas units, y up).
struct SEkRoiTransform {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    float translationX = 0.0f;
    float translationY = 0.0f;
};

// The transform at progress p (0 at the start region, 1 at the end region,
// extrapolated outside) that shows the region interpolated between `start`
// and `end` filling `output`: scales and anchors (the regions' centres) and
// translations (moving the region's centre onto the output's) are each
// interpolated linearly. A region reaching more than one unit beyond the
// source bounds is reported, and used as it is.
SEkRoiTransform EkComputeRoiTransform(const SEkRect& source, const SEkRect& output,
                                      const SEkRect& start, const SEkRect& end, float p);
