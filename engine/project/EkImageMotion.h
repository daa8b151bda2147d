#pragma once

#include "engine/core/geometry/EkRect.h"

#include <cstdint>

struct SEkVideoResolution;

// The default image-motion regions of a still image on a timeline: the start
// region fits the timeline's display aspect into the image around its centre,
// the end region is 0.8 of it, raised a third of the way to the top edge; both
// are moved inside the image and given in normalised coordinates (-1..1, y
// up). Quarter turns 1 and 3 exchange the image's width and height. False,
// changing nothing, for an image or timeline without size.
bool EkDefaultImageMotionRegions(int32_t width, int32_t height, int32_t rotation,
                                 const SEkVideoResolution& timeline, SEkRect* start, SEkRect* end);
