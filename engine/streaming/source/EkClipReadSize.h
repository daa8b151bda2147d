#pragma once

#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/project/EkVideoResolution.h"

#include <cstdint>

// How a clip's picture reaches the target frame: drawn by aspect (fitted,
// filled or panned and scanned) or by something that needs its own pixels.
struct SEkClipDrawing {
    // False when an effect, a region or the clip's raw rendering works on
    // the picture before it is fitted.
    bool fittedOnly = false;
    // Pan and scan's fit factor when it is on, else 0: above 1 it zooms
    // beyond a fill.
    float scan = 0.0f;
    // The most pixels a picture worked on at its own size may have, 0 for
    // no limit.
    uint64_t largestOwnArea = 0;
};

// The size, upright, to ask a clip's reader for, with the stream's pixel
// aspect ratio and the target's proxy scale: the stream's own size, or, for
// a picture only ever fitted into the target, the smaller size its largest
// drawing there covers. A stream larger than the drawing's largest own area
// is read at a half, a quarter... of its size, the first within it, with
// the proxy scale of that reduction (1:2, 1:4...), so that the pools hold
// its frames.
SEkVideoResolution EkClipReadSize(const SEkVideoStreamInfo& stream, int32_t extraRotation,
                                  const SEkVideoResolution& target, const SEkClipDrawing& drawing);
