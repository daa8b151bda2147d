#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/project/EkVideoResolution.h"

#include <cstdint>

struct IEkVideoFrame;

// How a frame is fitted into an output geometry.
struct SEkFrameFitOptions {
    // Use position and fitFactor as given instead of the ones the aspects imply.
    bool explicitFraming = false;
    // Resample even when the aspects differ by a rounding error only.
    bool exactResampling = false;
    // -1 to 1, 0 centres.
    float position = 0.0f;
    // 0 fits the whole picture in (with bars), 1 fills the output.
    float fitFactor = 0.0f;
    // 1 means no scaling; the fitted picture is scaled about the centre.
    float scale = 1.0f;
    // 1 means no gain; any other value asks for a half-float result.
    float gain = 1.0f;
    // Mirrors the picture left to right.
    bool mirror = false;
    // 1 is opaque; below it the picture lies over the background colour.
    float opacity = 1.0f;
    // 1 fills the bars with a blurred copy of the picture.
    int32_t fillMode = 0;
    SEkColor backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
};

// Whether the frame needs converting to reach the output geometry: false
// only for the output's width, height, pixel aspect ratio and proxy scale at
// rotation 0. `sameAspect` (which may be null) is set when the frame's
// display aspect, turned by its rotation, is within 0.05 of the output's and
// `exact` is false; it is cleared otherwise.
bool EkCompareFrameGeometry(IEkVideoFrame* frame, const SEkVideoResolution& output, bool exact,
                            bool* sameAspect);

// The geometry a frame's display aspect is compared with.
struct SEkDisplayAspectTarget {
    int32_t width = 0;
    int32_t height = 0;
    SEkRational pixelAspectRatio{1, 1};
    SEkRational proxyScale{1, 1};
};

// The same test against a bare geometry: false, with `close` cleared, when
// the frame has exactly the target's size, pixel aspect ratio and proxy scale
// and no display rotation; otherwise true, with `close` (may be null) set
// when `strict` is false and the two display aspects (pixel aspect ratio
// times width over height, the frame's inverted for quarter turns 1 and 3)
// differ by at most 0.05.
bool EkIsDisplayAspectClose(IEkVideoFrame* frame, const SEkDisplayAspectTarget& target, bool strict,
                            bool* close);

// The upright size of a width x height picture turned by quarter turns,
// narrowed to the aspect ratio (when both its terms are positive) around
// the centre with even sides; pixel aspect ratio and proxy scale 1/1, HDR
// mode 0. `aspectRatio` may be null.
void EkComputeRotatedFitSize(uint32_t width, uint32_t height, int32_t quarterTurns,
                             const SEkRational* aspectRatio, SEkVideoResolution* output);

// A source rectangle mapped onto a destination rectangle (y up).
struct SEkRectMapping {
    // Destination size over source size.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float sourceCenterX = 0.0f;
    float sourceCenterY = 0.0f;
    // Destination centre minus source centre.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // A source reaches more than one unit outside the bounds on some side.
    bool outsideBounds = false;
};

// The mapping of an animated source rectangle, interpolated linearly between
// the one of `sourceStart` (progress 0) and the one of `sourceEnd`
// (progress 1). At progress 0 the end source is not looked at.
void EkInterpolateRectMapping(const SEkRect& bounds, const SEkRect& destination,
                              const SEkRect& sourceStart, const SEkRect& sourceEnd, float progress,
                              SEkRectMapping* mapping);
