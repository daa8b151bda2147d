#pragma once

#include "engine/core/geometry/EkRect.h"
#include "engine/render/image/EkRoiTransform.h"

#include <cstdint>

// How a track's source picture moves while the track plays: a slow zoom in
// or out, or a pan between two regions of interest. The storyboard renderer
// fills it from the track instance.
struct SEkStoryboardImageMotion {
    enum Mode : uint32_t { ZoomIn = 0, ZoomOut = 1, RegionOfInterest = 2 };

    uint8_t enabled = 0;
    // 0 zoom in, 1 zoom out, 2 and above between the regions of interest.
    uint32_t mode = ZoomIn;
    // Left, top, right, bottom in normalised coordinates (-1 to 1) of the source.
    float startRoi[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    float endRoi[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    // The output's aspect (width / height) and base height.
    float width = 0.0f;
    float height = 0.0f;
    // Milliseconds over which the motion runs.
    float duration = 0.0f;
    // Quarter turns that make the source upright; 0 for none.
    int32_t displayRotation = 0;
    // Output size factor.
    float scale = 1.0f;
};

// The output size of a motion: false, and nothing written, when its width
// or height is not positive (no size can be derived from it).
bool EkImageMotionOutputSize(const SEkStoryboardImageMotion& motion, int32_t* width,
                             int32_t* height);

// The transform that draws the source (canvas bounds `source`) into the
// output (bounds `output`) at `time` milliseconds into the motion. The
// progress time / duration is not clamped, so zooms keep going past the
// end; a motion without a positive duration stays at its start. Zooms fit
// the whole source (contain) and grow by 10 % (zoom in) or shrink to the
// fit (zoom out) about its centre.
SEkRoiTransform EkImageMotionTransform(const SEkStoryboardImageMotion& motion,
                                       const SEkRect& source, const SEkRect& output, double time);
