/*
 * Works out the size of a moving picture and its transform at a given time. The caller first gets
 * the output size, then passes the bounds of source and output to the transform, which either pans
 * between two regions or zooms about the source's centre.
 */
#include "engine/storyboard/effects/chain/EkStoryboardImageMotion.h"

#include "engine/render/image/EkVideoFrameRect.h"

#include <algorithm>

namespace {

constexpr float kZoomGrowth = 1.1f;

// Corners run left, top, right, bottom; -1, 1, 1, -1 is the whole source.
SEkRect regionInSource(const float (&roi)[4], const SEkRect& source)
{
    SEkRect region;
    region.left = EkNdcToBoundsX(roi[0], source);
    region.top = EkNdcToBoundsY(roi[1], source);
    region.right = EkNdcToBoundsX(roi[2], source);
    region.bottom = EkNdcToBoundsY(roi[3], source);
    return region;
}

} // namespace

bool EkImageMotionOutputSize(const SEkStoryboardImageMotion& motion, int32_t* width,
                             int32_t* height)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(motion.width > 0.0f) || !(motion.height > 0.0f))
        return false;
    // The width follows from the truncated height, which keeps the aspect: 300x150 at scale 0.33
    // gives height 49 and width 98.
    const int32_t h = std::max(1, int32_t(motion.height * motion.scale));
    *height = h;
    *width = std::max(1, int32_t(motion.width / motion.height * float(h)));
    return true;
}

SEkRoiTransform EkImageMotionTransform(const SEkStoryboardImageMotion& motion,
                                       const SEkRect& source, const SEkRect& output, double time)
{
    const float progress = motion.duration > 0.0f ? float(time / motion.duration) : 0.0f;
    if (motion.mode >= SEkStoryboardImageMotion::RegionOfInterest)
        return EkComputeRoiTransform(source, output, regionInSource(motion.startRoi, source),
                                     regionInSource(motion.endRoi, source), progress);
    // The smaller ratio fits the whole source: 400x300 into 200x200 gives 0.5, so zooming in runs
    // from 0.5 to 0.55.
    const float fit = std::min((output.right - output.left) / (source.right - source.left),
                               (output.top - output.bottom) / (source.top - source.bottom));
    const bool zoomIn = motion.mode == SEkStoryboardImageMotion::ZoomIn;
    const float from = zoomIn ? fit : fit * kZoomGrowth;
    const float to = zoomIn ? fit * kZoomGrowth : fit;
    SEkRoiTransform t;
    t.scaleX = t.scaleY = from + (to - from) * progress;
    t.anchorX = (source.left + source.right) * 0.5f;
    t.anchorY = (source.top + source.bottom) * 0.5f;
    // Brings the source's centre to the origin.
    t.translationX = -t.anchorX;
    t.translationY = -t.anchorY;
    return t;
}
