#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/render/image/EkImageConverter.h"

#include <cstdint>

// Fills an RGBA destination of even width and height completely from the
// centre of the source: the source is cropped so that its displayed aspect
// (with the pixel aspect ratio) equals the destination's, then scaled and
// converted with the colour matrix and range. False when the destination
// sides are odd, the crop is empty or the source format has no host planes
// of eight bits.
bool EkCropScaleImage(SEkImageConverter* state, const SEkImagePlanes* source, int32_t sourceFormat,
                      uint32_t sourceWidth, uint32_t sourceHeight,
                      const SEkRational& pixelAspectRatio, const SEkImagePlanes* destination,
                      uint32_t destinationWidth, uint32_t destinationHeight, int matrix,
                      bool fullRange);
